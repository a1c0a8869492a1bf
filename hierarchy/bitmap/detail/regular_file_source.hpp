// Opens an icon file as a line source only when it is a regular file (after following
// symbolic links). Directories, FIFOs, devices and dangling links give no source, like
// a missing file, so decoding never blocks on a FIFO or reads a device forever. What kept
// a file from opening, and what failed reads were, are kept for the decode report.
// The file is read at once into one buffer, and its lines are views into it.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/streams/whole_file_lines.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

struct OpenedIconFile {
    // The file's line source; empty when it is not an openable regular file.
    std::unique_ptr<WholeFileLines> lineSource;
    // Why there is no source: the error number of the call that failed (ENOENT for a
    // name holding a NUL byte), or detail::kNotARegularFile; 0 with a source.
    int openError = 0;
    // The file's length when it was opened (what the source reads).
    int64_t length = 0;
};

OpenedIconFile openRegularFileLines(const rtl::OString& path);

// Up to `count` first bytes of the regular file `path`, opened anew (empty when it cannot
// be opened or read): for telling what a file that is not an icon holds.
std::string readFileHead(const rtl::OString& path, size_t count);

} // namespace com::dax::mirl::hierarchy::detail
