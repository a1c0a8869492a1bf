/*
 * Turns a file that is already open into a line-reading stream, moving ownership of its descriptor
 * into the factory call.
 */
#include "hierarchy/streams/checked_file_lines.hpp"

#include "hierarchy/streams/detail/file_in_stream_factory.hpp"

#include <utility>

namespace com::dax::mirl::hierarchy {

uno::Reference<XLineInputStream> readCheckedFileLines(detail::Descriptor file, int64_t length) {
    return uno::Reference<XLineInputStream>(
        detail::FileInStreamFactory::overOpenFile(std::move(file), length));
}

} // namespace com::dax::mirl::hierarchy
