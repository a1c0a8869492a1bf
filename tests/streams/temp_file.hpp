// Files for the stream tests: each test gets fresh files in its own temporary
// directory, removed again when the test ends.
#pragma once

#include "hierarchy/runtime/rtl/ostring.hpp"

#include <string>

namespace streams_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // A file named `name` holding exactly `bytes`; its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    // The whole content of the file at `path`.
    static std::string read(const std::string& path);

private:
    std::string m_dir;
};

inline rtl::OString ostr(const std::string& s) {
    return rtl::OString(s.data(), static_cast<int32_t>(s.size()));
}

} // namespace streams_test
