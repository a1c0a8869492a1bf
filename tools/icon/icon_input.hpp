// Standard input ("-" among the icons) held in an anonymous in-memory file, so that the
// library reads it by a path as it reads any other icon file (which it opens and checks
// itself).
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <string>

namespace hierarchy_icon {

class IconInput {
public:
    // Copies standard input into an anonymous in-memory file.
    static IconInput holdStandardInput();

    IconInput(IconInput&& other) noexcept = default;
    IconInput& operator=(IconInput&&) = delete;
    IconInput(const IconInput&) = delete;

    // Why standard input cannot be held ("cannot read standard input: ..."); empty when it
    // is.
    const std::string& problem() const { return m_problem; }
    // The path the library is given: the in-memory file's path under /proc/self/fd (which
    // has no ".pm" suffix, so no mask file is looked for beside it).
    const std::string& libraryPath() const { return m_libraryPath; }

private:
    IconInput() = default;

    com::dax::mirl::hierarchy::detail::Descriptor m_descriptor;
    std::string m_problem;
    std::string m_libraryPath;
};

} // namespace hierarchy_icon
