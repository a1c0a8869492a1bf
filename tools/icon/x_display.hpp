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

    void* get() const { return m_display; }
    const std::string& problem() const { return m_openProblem; }

private:
    void* m_display = nullptr;
    std::string m_openProblem;
};

} // namespace hierarchy_icon
