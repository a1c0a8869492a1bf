/*
 * Makes a private directory when a TempDir is built and removes it with its contents when the
 * object is destroyed; files are written and read whole, as raw bytes. Failing to make the
 * directory or to write a file throws, while a failed removal is ignored.
 */
#include "temp_file.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace streams_test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/streams-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real directory name
    // only after this call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
}

TempDir::~TempDir() {
    std::string command = "rm -rf '" + m_dir + "'";
    if (std::system(command.c_str()) != 0) {
        // Leaving a temporary directory behind is not worth failing a test for.
    }
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file);
    return file;
}

std::string TempDir::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace streams_test
