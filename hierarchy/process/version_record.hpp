/// \file
/// The build's version record: a fixed 51-byte block that callers read at fixed offsets.
///
///     offset  width  content
///          0     20  build time "hh:mm:ss", NUL-terminated
///         20     20  build date "Mmm dd yyyy" (day padded with a space), NUL-terminated
///         40      5  version number, at most 4 characters, NUL-terminated
///         45      1  version letter, no terminator
///         46      5  build number, at most 4 characters, NUL-terminated
///
/// Bytes after a field's NUL are zero.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"

#include <cstddef>

/// The layout of the record that GetVersionInfo() returns: its size and the offset of
/// each field.
///
/// The build time and date are the moment the library was compiled (the compiler's
/// `__TIME__` and `__DATE__`, which follow `SOURCE_DATE_EPOCH` when it is set); the version
/// number, version letter and build number identify the release (set when the library is
/// built, see the README). Each text field holds its text and a NUL within its width; the
/// version letter is one character without a terminator, directly followed by the build
/// number.
namespace version_record {

/// The record's size in bytes: 51.
constexpr std::size_t kSize = 51;
/// Offset of the build time, "hh:mm:ss" and a NUL (20 bytes of room).
constexpr std::size_t kTimeOffset = 0;
/// Offset of the build date, "Mmm dd yyyy" with the day padded with a space ("May  3
/// 2000") and a NUL (20 bytes of room).
constexpr std::size_t kDateOffset = 20;
/// Offset of the version number, at most 4 characters and a NUL (5 bytes of room).
constexpr std::size_t kVersionNumberOffset = 40;
/// Offset of the version letter, one character without a terminator.
constexpr std::size_t kVersionLetterOffset = 45;
/// Offset of the build number, at most 4 characters and a NUL (5 bytes of room); its NUL
/// is at the latest the record's last byte.
constexpr std::size_t kBuildNumberOffset = 46;

} // namespace version_record

/// A new version record of the library's build.
///
/// Exported under this plain, undecorated symbol name. Every call returns a new block
/// with the same contents (the values are constants of the build); the library keeps no
/// reference to it and offers no release function. The function has no shared state: any
/// thread may call it at any time.
/// \return a block of version_record::kSize (51) bytes laid out as version_record
///     describes, allocated with the single-object `operator new`. It belongs to the
///     caller, who releases it with the global `operator delete(record)` (not `delete[]`,
///     not `free`). When memory runs out the call raises `std::bad_alloc` and returns nothing.
extern "C" HIERARCHY_API char* GetVersionInfo();
