#include "hierarchy/bitmap/detail/regular_file_source.hpp"

#include "hierarchy/streams/checked_file_lines.hpp"
#include "hierarchy/system/path_argument.hpp"
#include "hierarchy/system/regular_file_open.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace com::dax::mirl::hierarchy::detail {

OpenedIconFile openRegularFileLines(const rtl::OString& path) {
    OpenedIconFile opened;
    // A name holding a NUL byte names no file.
    if (hierarchy_system::holdsNul(path)) {
        opened.openError = ENOENT;
        return opened;
    }
    hierarchy_system::Descriptor file;
    struct stat status {};
    opened.openError = hierarchy_system::openRegularFile(path.getStr(), file, status);
    if (opened.openError != 0)
        return opened;
    // The icon is read as the file was when it was measured here.
    opened.length = static_cast<int64_t>(status.st_size);
    opened.lines = readCheckedFileLines(std::move(file), opened.length);
    return opened;
}

std::string readFileHead(const rtl::OString& path, size_t count) {
    std::string head(count, '\0');
    hierarchy_system::Descriptor file;
    struct stat status {};
    if (hierarchy_system::holdsNul(path) ||
        hierarchy_system::openRegularFile(path.getStr(), file, status) != 0)
        return {};
    size_t filled = 0;
    while (filled < count) {
        const ssize_t got =
            ::pread(file.get(), &head[filled], count - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    head.resize(filled);
    return head;
}

namespace {

// strerror_r comes in two forms: one returns the text, the other an error number and
// fills the buffer. These overloads accept either result.
[[maybe_unused]] const char* describedBy(const char* result, const char*) {
    return result;
}
[[maybe_unused]] const char* describedBy(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}

bool sameText(const rtl::OUString& message, const char* text) {
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(message.getLength()) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (message[static_cast<int32_t>(i)] != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

} // namespace

int errorNumberOfText(const rtl::OUString& message) {
    // Error numbers on Linux stay below 200.
    for (int errorNumber = 1; errorNumber < 200; ++errorNumber) {
        char buffer[256] = {};
        if (sameText(message, describedBy(strerror_r(errorNumber, buffer, sizeof buffer), buffer)))
            return errorNumber;
    }
    return EIO;
}

} // namespace com::dax::mirl::hierarchy::detail
