// Whether a destination path lies at or below a given directory.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"

#include <sys/stat.h>

namespace com::dax::mirl::hierarchy::detail {

// True when `destination` (existing or not) names `directory` itself or a place inside
// it. The nearest existing ancestor of the destination is located by its path (links
// followed), then its chain of parent directories is compared by device and inode.
bool isSameOrInside(const rtl::OString& destination, const struct stat& directory);

} // namespace com::dax::mirl::hierarchy::detail
