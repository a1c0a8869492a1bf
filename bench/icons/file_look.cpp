/*
 * Tests the file type by name and again on the descriptor, because the name may lead to another
 * file by the time it is opened.
 */
#include "file_look.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openAfterLook(const std::string& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    // O_NONBLOCK keeps the open from waiting if the name has meanwhile become a FIFO.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}
