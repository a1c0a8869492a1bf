#include "x_display.hpp"

#include "tool_error.hpp"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// What Xlib writes on standard error while `open` runs (the reason a server gives for
// refusing the connection), taken off standard error so that the tool can say it in its own
// message.
template <class Open> std::string standardErrorOf(Open open) {
    std::fflush(stderr);
    const int held = ::memfd_create("xlib messages", MFD_CLOEXEC);
    const int saved = held >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved < 0 || ::dup2(held, STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (held >= 0)
            ::close(held);
        open();
        return {};
    }
    open();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(held, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
        at += got;
    }
    ::close(held);
    // One line: the messages' lines joined, without Xlib's own prefixes and blank lines.
    std::string line;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(at, end - at);
        while (!part.empty() && (part.back() == '\r' || part.back() == ' '))
            part.pop_back();
        if (part.rfind("Xlib: ", 0) == 0)
            part.erase(0, 6);
        if (!part.empty())
            line += (line.empty() ? "" : "; ") + part;
        at = end + 1;
    }
    return line;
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
    // A server that closes the connection during the setup must not end the tool with
    // SIGPIPE before it can say so; the tool's own handling of the signal comes back after.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const std::string serverSays = standardErrorOf([&] { m_display = XOpenDisplay(wanted); });
    sigaction(SIGPIPE, &previous, nullptr);
    if (m_display)
        return;
    const std::string reason = serverSays.empty()
                                   ? whyDisplayFailed(wanted)
                                   : "the X server refused the connection: " + serverSays;
    throw ToolError(ToolError::Kind::Display,
                    std::string("cannot open display \"") + wanted + "\": " + reason);
}

XDisplayConnection::~XDisplayConnection() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace hierarchy_icon
