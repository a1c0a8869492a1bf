// file_helper::readDirectory
#include "hierarchy/helpers/file_system.hpp"

#include "hierarchy/helpers/detail/directory_stream.hpp"

#include <fcntl.h>

namespace file_helper {

long readDirectory(const rtl::OString& directory, std::list<rtl::OString>& names) {
    names.clear();
    // A link naming a directory is followed here, as for any directory argument.
    helpers_detail::DirectoryStream stream;
    if (const int error = stream.open(AT_FDCWD, directory.getStr(), true))
        return error;
    stream.forEachEntry([&](const dirent& e) { names.emplace_back(e.d_name); });
    return 0;
}

} // namespace file_helper
