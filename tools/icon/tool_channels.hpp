// Where the run's text goes: the report on standard output, or on standard error when the
// data goes to standard output; warnings are left out under --quiet.
#pragma once

#include <ostream>

namespace hierarchy_icon {

constexpr const char* toolName = "hierarchy-icon";

struct Channels {
    std::ostream& data;
    std::ostream& report;
    std::ostream& err;
    bool quiet = false;

    std::ostream& error() { return err << toolName << ": "; }
    template <class Text> void warn(const Text& text) {
        if (!quiet)
            err << toolName << ": " << text << "\n";
    }
};

} // namespace hierarchy_icon
