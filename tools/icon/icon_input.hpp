// The file behind one icon name of the command line, checked before the library reads it: a
// regular file by its name, or standard input ("-") held in an anonymous in-memory file.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <string>

namespace hierarchy_icon {

class IconInput {
public:
    // Opens `name` only when it is a regular file, without blocking, and checks the open
    // descriptor again: a directory, FIFO, socket or device is refused without being
    // opened. "-" copies standard input into an anonymous in-memory file.
    static IconInput open(const std::string& name);

    IconInput(IconInput&& other) noexcept = default;
    IconInput& operator=(IconInput&&) = delete;
    IconInput(const IconInput&) = delete;

    // Why the input cannot be read as an icon ("not a regular file", "No such file or
    // directory", ...); empty when it can.
    const std::string& problem() const { return m_problem; }
    // The path the library is given: the name itself, or the in-memory file's path under
    // /proc/self/fd (which has no ".pm" suffix, so no mask file is looked for beside it).
    const std::string& libraryPath() const { return m_libraryPath; }
    long long size() const { return m_size; }

private:
    IconInput() = default;

    hierarchy_system::Descriptor m_descriptor;
    std::string m_problem;
    std::string m_libraryPath;
    long long m_size = 0;
};

} // namespace hierarchy_icon
