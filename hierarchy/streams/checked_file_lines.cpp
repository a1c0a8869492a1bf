#include "hierarchy/streams/checked_file_lines.hpp"

#include "hierarchy/streams/file_in_stream.hpp"

#include <utility>

namespace com::dax::mirl::hierarchy {

uno::Reference<XLineInputStream> readCheckedFileLines(hierarchy_system::Descriptor file,
                                                      int64_t length) {
    return uno::Reference<XLineInputStream>(new FileInStream(std::move(file), length));
}

} // namespace com::dax::mirl::hierarchy
