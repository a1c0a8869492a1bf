// How far a long batch has come, on standard error when it is a terminal: one line
// "hierarchy-icon: 120 of 2000 icons" rewritten in place, cleared at the end. Nothing is
// written when standard error is not a terminal, so logs and pipes stay clean.
#pragma once

#include <chrono>
#include <ostream>

namespace hierarchy_icon {

class ProgressMeter {
public:
    // `shown`: whether to show anything at all (standard error is a terminal, not --quiet).
    ProgressMeter(std::ostream& terminal, size_t total, bool shown);
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // `done` icons of the total are through. Redrawn at most every tenth of a second.
    void advance(size_t done);
    // Clears the line before other text goes to the terminal, and at the end.
    void clear();

    // True when file descriptor 2 is a terminal.
    static bool standardErrorIsATerminal();

private:
    std::ostream& m_terminal;
    size_t m_total;
    bool m_shown;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDrawn{};
};

} // namespace hierarchy_icon
