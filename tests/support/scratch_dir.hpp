// A private directory under the system's temporary directory, removed with everything in
// it when the object goes away; files are written into it by name.
#pragma once

#include <string>

namespace test_support {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_dir; }
    std::string pathOf(const std::string& name) const { return m_dir + "/" + name; }
    // Writes `content` (any bytes) to `name` and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string m_dir;
};

// Makes a fresh private directory "hierarchy-<kind>-XXXXXX" under $TMPDIR (or /tmp) and
// returns its path; empty when it cannot be made (errno tells why).
std::string makeTemporaryDirectory(const std::string& kind);

// Removes a directory tree of any depth: it walks with relative names from inside the
// tree, so paths longer than the system's limit are no obstacle.
void removeTree(const std::string& path);

} // namespace test_support
