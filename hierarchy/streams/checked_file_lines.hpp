// For the library's other folders (not installed, not exported): the streams' one way to
// read, line by line, a file that another part of the library opened and checked, such
// as a regular file opened by detail::openRegularFile.
#pragma once

#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy {

// A stream that reads `file`, which stands at the file's beginning, and owns it from now
// on. With a `length` (not -1), the stream reads the file as it was when its opener
// measured it: the first `length` bytes, so that it knows the end without a read that
// finds it.
uno::Reference<XLineInputStream> readCheckedFileLines(detail::Descriptor file, int64_t length = -1);

} // namespace com::dax::mirl::hierarchy
