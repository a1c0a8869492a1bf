#include "x_display.hpp"

#include "tool_error.hpp"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hierarchy_icon {
namespace {

// The socket of a local display name (":0", ":0.1", "unix:0"); empty for any other name.
std::string localSocketOf(const std::string& name) {
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return {};
    const std::string host = name.substr(0, colon);
    if (!host.empty() && host != "unix")
        return {};
    const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return "/tmp/.X11-unix/X" + number;
}

// 0 when a server accepts a connection on the socket, otherwise the errno of connect().
int connectError(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return errno;
    const int result = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int error = result == 0 ? 0 : errno;
    ::close(socket);
    return error;
}

} // namespace

std::string whyDisplayFailed(const std::string& name) {
    const std::string socket = localSocketOf(name);
    if (socket.empty())
        return "the X server cannot be reached or refused the connection";
    if (const int error = connectError(socket))
        return "no X server at that name (" + socket + ": " + std::strerror(error) + ")";
    return "the X server refused the connection (at its limit of clients, or not authorised)";
}

XDisplayConnection::XDisplayConnection(const std::optional<std::string>& name) {
    const char* wanted = name ? name->c_str() : std::getenv("DISPLAY");
    if (!wanted || !*wanted)
        throw ToolError(ToolError::Kind::Display, "--display given but $DISPLAY is not set");
    m_display = XOpenDisplay(wanted);
    if (!m_display)
        throw ToolError(ToolError::Kind::Display, std::string("cannot open display \"") + wanted +
                                                      "\": " + whyDisplayFailed(wanted));
}

XDisplayConnection::~XDisplayConnection() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace hierarchy_icon
