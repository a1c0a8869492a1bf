// The build's version record: a fixed 51-byte block that callers read at fixed offsets.
//
//   offset  width  content
//        0     20  build time "hh:mm:ss", NUL-terminated
//       20     20  build date "Mmm dd yyyy" (day padded with a space), NUL-terminated
//       40      5  version number, at most 4 characters, NUL-terminated
//       45      1  version letter, no terminator
//       46      5  build number, at most 4 characters, NUL-terminated
//
// Bytes after a field's NUL are zero.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"

#include <cstddef>

namespace version_record {

constexpr std::size_t kSize = 51;
constexpr std::size_t kTimeOffset = 0;
constexpr std::size_t kDateOffset = 20;
constexpr std::size_t kVersionNumberOffset = 40;
constexpr std::size_t kVersionLetterOffset = 45;
constexpr std::size_t kBuildNumberOffset = 46;

} // namespace version_record

// A new record (operator new of 51 bytes) owned by the caller, who releases it with
// operator delete. Exported under this plain, undecorated symbol name.
extern "C" HIERARCHY_API char* GetVersionInfo();
