// Opens an icon file as a line source only when it is a regular file (after following
// symbolic links). Directories, FIFOs, devices and dangling links give no source, like
// a missing file, so decoding never blocks on a FIFO or reads a device forever. What kept
// a file from opening, and what failed reads were, are kept for the decode report.
#pragma once

#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

#include <cstdint>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

struct OpenedIconFile {
    // The file's line source; empty when it is not an openable regular file.
    uno::Reference<XLineInputStream> lines;
    // Why there is no source: the error number of the call that failed (ENOENT for a
    // name holding a NUL byte), or hierarchy_system::kNotARegularFile; 0 with a source.
    int openError = 0;
    // The file's length when it was opened (what the source reads).
    int64_t length = 0;
};

OpenedIconFile openRegularFileLines(const rtl::OString& path);

// Up to `count` first bytes of the regular file `path`, opened anew (empty when it cannot
// be opened or read): for telling what a file that is not an icon holds.
std::string readFileHead(const rtl::OString& path, size_t count);

// The error number whose system text is `message`, as the streams report a failed read;
// EIO when no error number has that text.
int errorNumberOfText(const rtl::OUString& message);

} // namespace com::dax::mirl::hierarchy::detail
