// Opens an icon file as a line source only when it is a regular file (after following
// symbolic links). Directories, FIFOs, devices and dangling links give no source, like
// a missing file, so decoding never blocks on a FIFO or reads a device forever.
#pragma once

#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

namespace com::dax::mirl::hierarchy::detail {

// The file's line source, or an empty reference when it is not an openable regular file.
uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path);

} // namespace com::dax::mirl::hierarchy::detail
