// Normalisation of a path in one linear pass, written once for both widths.
//
// The result is that of the stepwise rule: runs of '/' become one '/', then, walking
// the components from the left, a "." is removed, and a ".." is removed together with
// the kept component before it. Removals go through token erasure, so when the last
// component is removed the separator in front of it stays ("a/b/.." gives "a/"). A ".."
// with no ordinary component before it stays in a relative path ("../a", "../../a") and
// is dropped after the root of an absolute path ("/../a" gives "/a").
//
// The kept components form a stack: some leading ".." (relative paths only) followed by
// ordinary components. The output buffer is that stack joined by '/', so removing the
// top only cuts the buffer back to the separator before it; every character is written
// and cut at most once.
#pragma once

#include "helpers/detail/lazy_result.hpp"
#include "rtl/string_base.hpp"

#include <cstdint>
#include <string>

namespace helpers_detail {

template <class C> rtl::StringT<C> normalizePath(const rtl::StringT<C>& path) {
    const C* s = path.getStr();
    const int32_t n = path.getLength();
    if (n == 0)
        return path;
    constexpr C slash = C('/');
    constexpr C dot = C('.');

    LazyResult<C> out(path);
    int32_t i = 0;
    const bool absolute = s[0] == slash;
    if (absolute) {
        out.put(slash, 0);
        while (i < n && s[i] == slash)
            ++i;
    }
    // Components start here in the output; the root's '/' lies before.
    const int32_t base = out.size();
    int32_t ordinary = 0; // ordinary components on the stack
    int32_t parents = 0;  // kept ".." below them
    bool lastRemoved = false;

    for (;;) {
        // The component [i, j); a separator follows it when j < n.
        const C* sep = std::char_traits<C>::find(s + i, static_cast<size_t>(n - i), slash);
        const int32_t j = sep ? static_cast<int32_t>(sep - s) : n;
        const int32_t len = j - i;
        if (len == 1 && s[i] == dot) {
            lastRemoved = true;
        } else if (len == 2 && s[i] == dot && s[i + 1] == dot) {
            if (ordinary > 0) {
                int32_t cut = out.size() - 1;
                while (cut >= base && out.at(cut) != slash)
                    --cut;
                out.drop(out.size() - (cut >= base ? cut : base));
                --ordinary;
                lastRemoved = true;
            } else if (absolute) {
                lastRemoved = true;
            } else {
                if (parents > 0)
                    out.put(slash, i - 1);
                out.putRange(i, 2);
                ++parents;
                lastRemoved = false;
            }
        } else {
            if (ordinary + parents > 0)
                out.put(slash, i - 1);
            out.putRange(i, len);
            ++ordinary;
            lastRemoved = false;
        }
        if (j == n)
            break;
        i = j + 1;
        while (i < n && s[i] == slash)
            ++i;
        // A separator at the very end leaves one empty last component; the loop takes
        // it like any other.
    }
    if (lastRemoved && ordinary + parents > 0)
        out.putNew(slash);
    return out.finish();
}

} // namespace helpers_detail
