#include "hierarchy/bitmap/detail/regular_file_source.hpp"

#include "hierarchy/streams/checked_file_lines.hpp"
#include "hierarchy/system/path_argument.hpp"
#include "hierarchy/system/regular_file_open.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <utility>

namespace com::dax::mirl::hierarchy::detail {

uno::Reference<XLineInputStream> openRegularFileLines(const rtl::OString& path) {
    // A name holding a NUL byte names no file.
    if (hierarchy_system::holdsNul(path))
        return {};
    hierarchy_system::Descriptor file;
    struct stat status {};
    if (hierarchy_system::openRegularFile(path.getStr(), file, status) != 0)
        return {};
    // The icon is read as the file was when it was measured here.
    return readCheckedFileLines(std::move(file), static_cast<int64_t>(status.st_size));
}

} // namespace com::dax::mirl::hierarchy::detail
