#include "x_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>

namespace hierarchy_icon {

XDisplayConnection::XDisplayConnection(const std::optional<std::string>& name) {
    const char* wanted = name ? name->c_str() : std::getenv("DISPLAY");
    if (!wanted || !*wanted) {
        m_openProblem = "--display given but $DISPLAY is not set";
        return;
    }
    m_display = XOpenDisplay(wanted);
    if (!m_display)
        m_openProblem = std::string("cannot open display \"") + wanted + "\"";
}

XDisplayConnection::~XDisplayConnection() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace hierarchy_icon
