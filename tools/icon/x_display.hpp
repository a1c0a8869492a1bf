// The X display connection the tool decodes with, closed when the object goes away.
#pragma once

#include <optional>
#include <string>

namespace hierarchy_icon {

class XDisplayConnection {
public:
    // Opens `name`, or $DISPLAY without a name. A display that cannot be opened throws
    // ToolError (a display error) naming the display and the reason: $DISPLAY not set, no
    // server at that name, or a server that refused the connection (with the reason the
    // server gave, which Xlib would otherwise print on standard error by itself).
    explicit XDisplayConnection(const std::optional<std::string>& name);
    // No display: colours are resolved locally.
    XDisplayConnection() = default;
    ~XDisplayConnection();
    XDisplayConnection(const XDisplayConnection&) = delete;
    XDisplayConnection& operator=(const XDisplayConnection&) = delete;

    void* get() const { return m_display; }

private:
    void* m_display = nullptr;
};

// Why the display `name` could not be opened, as far as the tool can tell: for a local
// display (":N", "unix:N") whether a server listens on its socket; otherwise that it cannot be
// reached or refused.
std::string whyDisplayFailed(const std::string& name);

} // namespace hierarchy_icon
