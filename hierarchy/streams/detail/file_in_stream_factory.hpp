// The streams' way to make a FileInStream over a file that another part of the library
// opened and checked; readCheckedFileLines() (hierarchy/streams/checked_file_lines.hpp)
// is its one user. A friend of FileInStream, so that the public header names no type of
// the system floor.
#pragma once

#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy::detail {

struct FileInStreamFactory {
    // A stream that reads `file`, which stands at its beginning, and owns it from now on;
    // with a `length` (not -1), the first `length` bytes only. When memory runs out (the
    // exception passes on), `file` is closed.
    static FileInStream* overOpenFile(detail::Descriptor file, int64_t length);
};

} // namespace com::dax::mirl::hierarchy::detail
