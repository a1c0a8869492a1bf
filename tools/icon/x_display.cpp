#include "x_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>

namespace hierarchy_icon {

XDisplayConnection::XDisplayConnection(const std::string& name) {
    const char* wanted = name.empty() ? std::getenv("DISPLAY") : name.c_str();
    if (!wanted || !*wanted)
        return; // no display asked for: decode without one, silently
    display = XOpenDisplay(wanted);
    if (!display)
        openProblem = std::string("cannot open display \"") + wanted + "\"";
}

XDisplayConnection::~XDisplayConnection() {
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

} // namespace hierarchy_icon
