/*
 * Rewrites one status line in place, with m_drawn recording whether a line is on screen, so that
 * clear, which the destructor also runs, writes nothing when there is none.
 */
#include "progress_meter.hpp"

#include <unistd.h>

namespace hierarchy_icon {

ProgressMeter::ProgressMeter(std::ostream& terminal, size_t total, bool shown)
    : m_terminal(terminal), m_total(total), m_shown(shown) {}

ProgressMeter::~ProgressMeter() {
    clear();
}

bool ProgressMeter::standardErrorIsATerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void ProgressMeter::advance(size_t done) {
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first call, the first after a clear and the final count are drawn without waiting.
    if (m_drawn && done < m_total && now - m_lastDrawn < std::chrono::milliseconds(100))
        return;
    m_lastDrawn = now;
    m_drawn = true;
    m_terminal << "\rhierarchy-icon: " << done << " of " << m_total << " icons\033[K" << std::flush;
}

void ProgressMeter::clear() {
    if (!m_drawn)
        return;
    m_drawn = false;
    m_terminal << "\r\033[K" << std::flush;
}

} // namespace hierarchy_icon
