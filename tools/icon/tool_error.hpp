// The one way the tool reports a failure that ends the run: a usage error or an output that
// cannot be written. Thrown where it is found and caught at main, which prints the message and
// exits with the status.
#pragma once

#include "exit_status.hpp"

#include <stdexcept>
#include <string>

namespace hierarchy_icon {

class ToolError : public std::runtime_error {
public:
    enum class Kind { Usage, Output };

    ToolError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }
    // Usage errors are followed by a pointer to --help.
    bool isUsage() const { return kind_ == Kind::Usage; }
    int status() const { return usageOrOutputError; }

private:
    Kind kind_;
};

} // namespace hierarchy_icon
