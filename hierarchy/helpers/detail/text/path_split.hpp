// Taking a path apart into directory part, file name and extension, written once for
// both widths.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

// Where the file name of a path lies: the last non-empty component, and the length of
// the directory part (everything before the separator in front of that component).
struct FileNameRange {
    int32_t begin = 0;
    int32_t end = 0;
    int32_t directoryLength = 0;
};

template <class C> FileNameRange findFileName(const C* s, int32_t n) {
    FileNameRange r;
    int32_t end = n;
    while (end > 0 && s[end - 1] == C('/'))
        --end;
    int32_t begin = end;
    while (begin > 0 && s[begin - 1] != C('/'))
        --begin;
    r.begin = begin;
    r.end = end;
    r.directoryLength = begin > 0 ? begin - 1 : 0;
    return r;
}

template <class C>
void splitFileName(const rtl::StringT<C>& path, rtl::StringT<C>& directory, rtl::StringT<C>& file) {
    FileNameRange r = findFileName(path.getStr(), path.getLength());
    // Build both before assigning: `path` may be one of the outputs.
    rtl::StringT<C> dir = path.copy(0, r.directoryLength);
    rtl::StringT<C> name = path.copy(r.begin, r.end - r.begin);
    directory = dir;
    file = name;
}

template <class C> rtl::StringT<C> fileNameOf(const rtl::StringT<C>& path) {
    FileNameRange r = findFileName(path.getStr(), path.getLength());
    return path.copy(r.begin, r.end - r.begin);
}

template <class C> rtl::StringT<C> directoryOf(const rtl::StringT<C>& path) {
    FileNameRange r = findFileName(path.getStr(), path.getLength());
    return path.copy(0, r.directoryLength);
}

// The directory in which the system looks up the last component of `path`: "." for a
// bare name, "/" for a name right under the root, the directory part otherwise ("a/b/"
// gives "a"). A path without a component is its own: "/" gives "/", "" gives ".".
template <class C> rtl::StringT<C> lookupDirectoryOf(const rtl::StringT<C>& path) {
    static const C kDot[] = {C('.'), C(0)};
    static const C kRoot[] = {C('/'), C(0)};
    FileNameRange r = findFileName(path.getStr(), path.getLength());
    if (r.begin == 0)
        return rtl::StringT<C>(path.getLength() > 0 && path[0] == C('/') ? kRoot : kDot, 1);
    if (r.directoryLength == 0)
        return rtl::StringT<C>(kRoot, 1);
    return path.copy(0, r.directoryLength);
}

// `name` taken from the directory of the last component of `path`: the directory part
// with its separator, then `name` ("dir/lnk" and "x" give "dir/x", "lnk" and "x" give
// "x").
template <class C>
rtl::StringT<C> withinDirectoryOf(const rtl::StringT<C>& path, const rtl::StringT<C>& name) {
    FileNameRange r = findFileName(path.getStr(), path.getLength());
    return path.copy(0, r.begin) + name;
}

// The text after the last '.' of the file name; empty without a dot, or when the only
// dot opens the name (".profile").
template <class C> rtl::StringT<C> extensionOf(const rtl::StringT<C>& path) {
    const C* s = path.getStr();
    FileNameRange r = findFileName(s, path.getLength());
    int32_t dot = r.end - 1;
    while (dot >= r.begin && s[dot] != C('.'))
        --dot;
    // No dot at all, or a last dot that opens the name (and so is the only one).
    if (dot <= r.begin)
        return rtl::StringT<C>();
    return path.copy(dot + 1, r.end - dot - 1);
}

} // namespace com::dax::mirl::hierarchy::detail
