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
// ordinary components. The output is that stack joined by '/', so removing the top only
// cuts the output back to the separator before it; every character is written and cut at
// most once. A first scan walks the path while it is unchanged; only at the first change
// is the result allocated, with the unchanged prefix copied once.
#pragma once

#include "hierarchy/helpers/detail/text/component_scan.hpp"
#include "hierarchy/helpers/detail/text/lazy_result.hpp"
#include "hierarchy/runtime/rtl/string_base.hpp"

#include <cstdint>
#include <cstring>

namespace com::dax::mirl::hierarchy::detail {

template <class C> struct PathWalk {
    static constexpr C kSlash = C('/');
    static constexpr C kDot = C('.');

    const C* s; // the path, terminated by a zero character at s[n]
    int32_t n;
    bool absolute;
    int32_t base;         // components start here in the output; the root's '/' before
    int32_t ordinary = 0; // ordinary components on the stack
    int32_t parents = 0;  // kept ".." below them

    bool isDot(int32_t i) const { return s[i] == kDot && (i + 1 == n || s[i + 1] == kSlash); }
    bool isDotDot(int32_t i) const {
        return s[i] == kDot && i + 1 < n && s[i + 1] == kDot && (i + 2 == n || s[i + 2] == kSlash);
    }

    // Scans the unchanged prefix. Returns false when the whole path stays as it is;
    // otherwise sets `from` to the component start where the walk goes on and `kept` to
    // the length of the input prefix that is the output so far.
    bool findFirstChange(int32_t& from, int32_t& kept) {
        int32_t i = 0;
        if (absolute) {
            i = 1;
            if (n > 1 && s[1] == kSlash) {
                kept = 1;
                while (i < n && s[i] == kSlash)
                    ++i;
                from = i;
                return true;
            }
        }
        for (;;) {
            // The output so far is s[0, i) without the separator in front of i.
            if (isDot(i) || (isDotDot(i) && (ordinary > 0 || absolute))) {
                kept = ordinary + parents > 0 ? i - 1 : i;
                from = i;
                return true;
            }
            int32_t j = i;
            while (j < n && s[j] != kSlash)
                ++j;
            if (j - i == 2 && s[i] == kDot && s[i + 1] == kDot)
                ++parents;
            else
                ++ordinary;
            if (j == n)
                return false;
            if (j + 1 < n && s[j + 1] == kSlash) {
                kept = j;
                i = j + 1;
                while (i < n && s[i] == kSlash)
                    ++i;
                from = i;
                return true;
            }
            i = j + 1;
        }
    }

    // Walks the rest of the path from component start `i`, writing after out[0, size).
    // Returns the output length. Works on local copies of the walk's state: the output
    // characters could otherwise alias it and force a reload after every write. The
    // output never runs ahead of the input (o - out <= p - in), which lets a component
    // be copied as one block wherever the input has that much room left.
    int32_t rewrite(int32_t i, C* out, int32_t size) const {
        const C* const in = s;
        const C* const end = s + n;
        const C* p = in + i;
        C* o = out + size;
        C* const floor = out + base;
        int32_t kept = ordinary;
        int32_t up = parents;
        const bool rooted = absolute;
        bool lastRemoved = false;
        for (;;) {
            const int32_t len = componentLength(p, end);
            if (len > 2 || (len > 0 && p[0] != kDot) || (len == 2 && p[1] != kDot) ||
                (len == 0 && p == end)) {
                // An ordinary component (or the empty one after a final separator).
                *o = kSlash;
                o += kept + up > 0;
                copyComponent(o, p, len, static_cast<int32_t>(end - p));
                o += len;
                ++kept;
                lastRemoved = false;
            } else if (len == 1) { // "."
                lastRemoved = true;
            } else if (len == 2) { // ".."
                if (kept > 0) {
                    C* cut = o;
                    while (cut > floor && cut[-1] != kSlash)
                        --cut;
                    o = cut > floor ? cut - 1 : floor;
                    --kept;
                    lastRemoved = true;
                } else if (rooted) {
                    lastRemoved = true;
                } else {
                    *o = kSlash;
                    o += up > 0;
                    *o++ = kDot;
                    *o++ = kDot;
                    ++up;
                    lastRemoved = false;
                }
            }
            // len == 0 before a separator: one of a run of separators, which count once.
            p += len;
            if (p >= end)
                break;
            ++p; // the separator
        }
        if (lastRemoved && kept + up > 0)
            *o++ = kSlash;
        return static_cast<int32_t>(o - out);
    }
};

template <class C> rtl::StringT<C> normalizePath(const rtl::StringT<C>& path) {
    const int32_t n = path.getLength();
    if (n == 0)
        return path;
    const C* s = path.getStr();
    PathWalk<C> walk{s, n, s[0] == C('/'), s[0] == C('/') ? 1 : 0};
    int32_t from = 0, kept = 0;
    if (!walk.findFirstChange(from, kept))
        return path;
    // The result is never longer than the path.
    auto result = rtl::StringT<C>::withLength(n);
    C* out = result.writableBuffer();
    std::memcpy(out, s, sizeof(C) * static_cast<size_t>(kept));
    return shrinkFresh(std::move(result), walk.rewrite(from, out, kept));
}

} // namespace com::dax::mirl::hierarchy::detail
