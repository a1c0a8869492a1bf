// file_helper::readDirectory
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/disk/directory_stream.hpp"
#include "hierarchy/system/path_argument.hpp"

#include <fcntl.h>

namespace file_helper {

long readDirectory(const rtl::OString& directory, std::list<rtl::OString>& names) {
    names.clear();
    if (com::dax::mirl::hierarchy::detail::holdsNul(directory))
        return com::dax::mirl::hierarchy::detail::kPathWithNul;
    // A link naming a directory is followed here, as for any directory argument.
    com::dax::mirl::hierarchy::detail::DirectoryStream stream;
    if (const int error = stream.open(AT_FDCWD, directory.getStr(), true))
        return error;
    const int error =
        stream.forEachEntry([&](const dirent& entry) { names.emplace_back(entry.d_name); });
    if (error != 0)
        names.clear(); // a part of a listing is not handed out as if it were all of it
    return error;
}

} // namespace file_helper
