// Runs a piece of work in a forked child process and measures it: whether it finished
// within a time bound, how its process ended, and how much its resident memory grew.
// The work reports failures as text, which travels back through a pipe.
#pragma once

#include <functional>
#include <string>

namespace test_support {

// True in builds with address, thread or memory sanitizers, whose shadow memory and
// slower code need wider bounds (and where address-space limits cannot be used).
bool sanitizedBuild();

// Generous safety bounds, not speed targets: a case that needs more has a real fault
// (a hang, or memory that follows what a header claims instead of the file). In
// sanitized builds both are widened.
struct Bound {
    double seconds = 10;
    long megabytes = 64;
};

struct Outcome {
    bool finished = false;      // ended before the time bound
    bool exitedCleanly = false; // exit status 0, no signal
    int signal = 0;             // the signal that ended the child, if any
    std::string failure;        // text reported by the work; empty when it held
    double seconds = 0;
    long rssGrowthKb = 0; // growth of the child's peak resident set during the work
};

// Forks; the child runs `work` (its returned text is its verdict) and exits. The parent
// kills the child once the time bound has passed.
Outcome runBounded(const std::function<std::string()>& work, const Bound& bound);

// Describes an outcome for a failure message.
std::string describe(const Outcome& outcome, const Bound& bound);

// True when the outcome kept within the bound and the work found nothing wrong.
bool withinBound(const Outcome& outcome, const Bound& bound);

} // namespace test_support
