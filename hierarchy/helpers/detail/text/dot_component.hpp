// Whether a path ends in a "." or ".." component, separators after it passed over
// ("dir/.", "dir/sub/..//"), written once for both widths. Such a path names a directory
// through itself or through one of its children.
#pragma once

#include "hierarchy/helpers/detail/text/path_split.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

template <class C> bool endsInDotComponent(const C* s, int32_t n) {
    const FileNameRange r = findFileName(s, n);
    const int32_t length = r.end - r.begin;
    return (length == 1 || length == 2) && s[r.begin] == C('.') && s[r.end - 1] == C('.');
}

} // namespace com::dax::mirl::hierarchy::detail
