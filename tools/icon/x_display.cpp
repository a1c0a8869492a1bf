#include "x_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>

namespace hierarchy_icon {

XDisplayConnection::XDisplayConnection(const std::optional<std::string>& name) {
    const char* wanted = name ? name->c_str() : std::getenv("DISPLAY");
    if (!wanted || !*wanted) {
        openProblem = "--display given but $DISPLAY is not set";
        return;
    }
    display = XOpenDisplay(wanted);
    if (!display)
        openProblem = std::string("cannot open display \"") + wanted + "\"";
}

XDisplayConnection::~XDisplayConnection() {
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

} // namespace hierarchy_icon
