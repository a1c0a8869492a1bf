// The X display connection the tool decodes with, closed when the object goes away.
#pragma once

#include <optional>
#include <string>

namespace hierarchy_icon {

class XDisplayConnection {
public:
    // Opens `name`, or $DISPLAY without a name. Stays unconnected (get() null) when the
    // display cannot be opened; `problem` then tells why.
    explicit XDisplayConnection(const std::optional<std::string>& name);
    // No display: colours are resolved locally.
    XDisplayConnection() = default;
    ~XDisplayConnection();
    XDisplayConnection(const XDisplayConnection&) = delete;
    XDisplayConnection& operator=(const XDisplayConnection&) = delete;

    void* get() const { return display; }
    const std::string& problem() const { return openProblem; }

private:
    void* display = nullptr;
    std::string openProblem;
};

} // namespace hierarchy_icon
