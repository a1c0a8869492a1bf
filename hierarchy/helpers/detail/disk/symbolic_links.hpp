// Symbolic links read and followed by path, in one way for every operation that follows
// the links of a path argument.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"

#include <string>

namespace com::dax::mirl::hierarchy::detail {

// The system's own bound on links followed in one path lookup.
constexpr int kMostLinksFollowed = 40;

// Reads the target of the link `name` under `directory` (AT_FDCWD for a plain path) in
// full, however long it is. Returns 0, or the error number of readlinkat.
int readLinkTarget(int directory, const char* name, std::string& target);

// Follows `path` while it names a symbolic link, at most kMostLinksFollowed of them; a
// relative target is taken from the link's directory ("dir/lnk" to "x" gives "dir/x",
// "lnk" to "x" gives "x"), an absolute one replaces the path. Returns true with `path`
// the first path that is no link (it may not exist); false with `path` where the chain
// stopped, when a link there cannot be read or the chain is longer (a cycle).
bool followLinks(rtl::OString& path);

} // namespace com::dax::mirl::hierarchy::detail
