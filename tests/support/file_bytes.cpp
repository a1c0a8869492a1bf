/*
 * Reads and writes whole files through raw POSIX calls. Both plainer readers go through the
 * optional one, turning a failed open into an empty result. Writing uses gtest's fatal assertions,
 * which return from this function, not from its caller.
 */
#include "support/file_bytes.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test_support {

std::optional<std::string> readFileIfReadable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    // Linux refuses O_NOATIME to a caller that neither owns the file nor is privileged, hence the
    // second try.
    if (fd < 0)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return content;
}

std::string readFile(const std::string& path) {
    return readFileIfReadable(path).value_or(std::string());
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    const std::string bytes = readFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const std::string& content, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
    // The mode given to open is ignored for an existing file, and umask would narrow it for a new
    // one.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

} // namespace test_support
