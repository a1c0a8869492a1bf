/*
 * Opens a regular file either to hand it on as a source of lines, with its measured length, or to
 * copy just its first bytes into a string.
 */
#include "hierarchy/bitmap/detail/regular_file_source.hpp"

#include "hierarchy/system/path_argument.hpp"
#include "hierarchy/system/regular_file_open.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace com::dax::mirl::hierarchy::detail {

OpenedIconFile openRegularFileLines(const rtl::OString& path) {
    OpenedIconFile opened;
    // A name holding a NUL byte names no file.
    if (detail::holdsNul(path)) {
        // As a C string the path would end at the NUL and name another file: "a\0b" would open
        // "a".
        opened.openError = ENOENT;
        return opened;
    }
    detail::Descriptor file;
    struct stat status {};
    opened.openError = detail::openRegularFile(path.getStr(), file, status);
    if (opened.openError != 0)
        return opened;
    // The icon is read as the file was when it was measured here.
    opened.length = static_cast<int64_t>(status.st_size);
    opened.lineSource = std::make_unique<WholeFileLines>(std::move(file), opened.length);
    return opened;
}

std::string readFileHead(const rtl::OString& path, size_t count) {
    std::string head(count, '\0');
    detail::Descriptor file;
    struct stat status {};
    // A failed open gives the same empty string as an empty file, so the caller cannot tell them
    // apart.
    if (detail::holdsNul(path) || detail::openRegularFile(path.getStr(), file, status) != 0)
        return {};
    size_t filled = 0;
    while (filled < count) {
        // A short read is continued, not taken for the end: with 64 bytes wanted and 40 read, the
        // next call asks for 24 at offset 40.
        const ssize_t got =
            ::pread(file.get(), &head[filled], count - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        // At the end of the file or on an error, the bytes read so far are kept.
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    head.resize(filled);
    return head;
}

} // namespace com::dax::mirl::hierarchy::detail
