// file_helper::readDirectory
#include "helpers/file_system.hpp"

#include "helpers/detail/directory_stream.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace file_helper {

long readDirectory(const rtl::OString& directory, std::list<rtl::OString>& names) {
    names.clear();
    // A link naming a directory is followed here, as for any directory argument.
    int fd = ::open(directory.getStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        ::close(fd);
        return error;
    }
    struct Closer {
        DIR* dir;
        ~Closer() { ::closedir(dir); }
    } closer{dir};
    // The stream is private to this call, so readdir is safe on any thread.
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        names.emplace_back(n);
    }
    return 0;
}

} // namespace file_helper
