// The one way the tool reports a failure that ends the run: a usage error, an output that
// cannot be written, or a display asked for that cannot be opened. Thrown where it is found and
// caught at main, which prints the message and exits with the status.
#pragma once

#include "exit_status.hpp"

#include <stdexcept>
#include <string>

namespace hierarchy_icon {

class ToolError : public std::runtime_error {
public:
    enum class Kind { Usage, Output, Display };

    ToolError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

    Kind kind() const { return m_kind; }
    // Usage errors are followed by a pointer to --help.
    bool isUsage() const { return m_kind == Kind::Usage; }
    int status() const { return UsageOrOutputError; }

private:
    Kind m_kind;
};

} // namespace hierarchy_icon
