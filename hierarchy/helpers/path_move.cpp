// file_helper::movePath
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/file_helper.hpp"
#include "hierarchy/system/path_argument.hpp"

#include <cerrno>
#include <cstdio>

namespace file_helper {

long movePath(const rtl::OString& destination, const rtl::OString& source) {
    // rename() takes C strings, so a path holding a NUL would otherwise act on whatever its
    // leading part names.
    if (com::dax::mirl::hierarchy::detail::holdsNul(destination) ||
        com::dax::mirl::hierarchy::detail::holdsNul(source))
        return com::dax::mirl::hierarchy::detail::kPathWithNul;
    const rtl::OString destinationPath = normalizeFileName(destination);
    const rtl::OString sourcePath = normalizeFileName(source);
    // The arguments swap order here, since rename() takes the source first; errno is read only
    // when it fails.
    return std::rename(sourcePath.getStr(), destinationPath.getStr()) == 0 ? 0 : errno;
}

} // namespace file_helper
