// The X display connection the tool decodes with, closed when the object goes away.
#pragma once

#include <string>

namespace hierarchy_icon {

class XDisplayConnection {
public:
    // Opens `name`, or $DISPLAY when `name` is empty. Stays unconnected (get() null) when
    // the display cannot be opened; `problem` then tells why, if a display was asked for.
    explicit XDisplayConnection(const std::string& name);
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
