// Where the run's text goes: the report on standard output, or on standard error when the
// data goes to standard output; warnings are left out under --quiet. A progress line shown
// on the terminal is cleared before any other text, so that none is written over it.
#pragma once

#include "progress_meter.hpp"

#include <ostream>

namespace hierarchy_icon {

constexpr const char* kToolName = "hierarchy-icon";

struct Channels {
    std::ostream& data;
    std::ostream& report;
    std::ostream& err;
    bool quiet = false;
    ProgressMeter* progress = nullptr;

    std::ostream& reportLine() {
        clearProgress();
        return report;
    }
    std::ostream& error() {
        clearProgress();
        return err << kToolName << ": ";
    }
    template <class Text> void warn(const Text& text) {
        if (!quiet)
            error() << text << "\n";
    }

private:
    void clearProgress() {
        if (progress)
            progress->clear();
    }
};

} // namespace hierarchy_icon
