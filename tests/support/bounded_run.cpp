/*
 * Forks a child to run the work and sends its memory growth and verdict back through a pipe, while
 * the parent polls for its end and kills it when the time is up. The parent then reads the report
 * and fills an Outcome, which withinBound judges and describe turns into text. All three scale the
 * bounds in the same way for sanitized builds. Since the work runs in the child, changes it makes
 * to variables are not seen by the caller; its returned text is.
 */
#include "support/bounded_run.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define HOSTILE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HOSTILE_SANITIZED 1
#endif

// This is a high-water mark that does not fall when memory is freed, so a difference of two calls
// shows how far the peak rose between them. Linux gives it in kilobytes.
long peakRssKb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A write to a pipe may take only part of the text, so the rest is sent in further rounds; an
// error ends the attempt silently.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

double scaledSeconds(const Bound& bound) {
    return sanitizedBuild() ? bound.seconds * 4 : bound.seconds;
}
// The default bound of 64 MB becomes 64 * 3 + 64 = 256 MB in a sanitized build.
long scaledMegabytes(const Bound& bound) {
    return sanitizedBuild() ? bound.megabytes * 3 + 64 : bound.megabytes;
}

} // namespace

bool sanitizedBuild() {
#ifdef HOSTILE_SANITIZED
    return true;
#else
    return false;
#endif
}

Outcome runBounded(const std::function<std::string()>& work, const Bound& bound) {
    Outcome outcome;
    int channel[2];
    if (::pipe(channel) != 0) {
        outcome.failure = "pipe failed";
        return outcome;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        outcome.failure = "fork failed";
        return outcome;
    }
    if (child == 0) {
        ::close(channel[0]);
        // Taken in the child just before the work, so that memory the process used earlier is not
        // counted as growth.
        const long before = peakRssKb();
        std::string verdict;
        // No exception may leave this block: it would unwind into the child's copy of the caller
        // and run the rest of the tests a second time.
        try {
            verdict = work();
        } catch (const std::exception& e) {
            verdict = std::string("exception: ") + e.what();
        } catch (...) {
            verdict = "unknown exception";
        }
        const long growth = peakRssKb() - before;
        // The number goes first and ends at the first newline, so the verdict may hold newlines
        // itself. For example, 2048, a newline and bad come back as a growth of 2048 KB and the
        // failure bad.
        writeAll(channel[1], std::to_string(growth) + "\n" + verdict);
        ::close(channel[1]);
        ::_exit(0);
    }
    ::close(channel[1]);
    // The child's report is read while waiting, so a long report cannot block it.
    std::string report;
    const double limit = scaledSeconds(bound);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            outcome.finished = true;
            break;
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // finished stays false here, which is how a timeout differs from a child that ended by
            // itself.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char buffer[4096];
    // Reads to the end of the pipe, which comes because the parent has closed its own write end
    // and the child's went with the child.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    outcome.exitedCleanly = outcome.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const size_t newline = report.find('\n');
    // A child that was killed or crashed may leave no report; its signal or exit status tells that
    // story, so only a clean exit without a report gets a failure text.
    if (newline == std::string::npos) {
        if (outcome.exitedCleanly)
            outcome.failure = "no report from the child";
        return outcome;
    }
    outcome.rssGrowthKb = std::atol(report.substr(0, newline).c_str());
    outcome.failure = report.substr(newline + 1);
    return outcome;
}

bool withinBound(const Outcome& outcome, const Bound& bound) {
    return outcome.finished && outcome.exitedCleanly && outcome.failure.empty() &&
           outcome.rssGrowthKb <= scaledMegabytes(bound) * 1024;
}

std::string describe(const Outcome& outcome, const Bound& bound) {
    std::string text;
    if (!outcome.finished)
        text += "did not finish within " + std::to_string(scaledSeconds(bound)) + " s; ";
    else if (!outcome.exitedCleanly)
        text += "child ended abnormally (signal " + std::to_string(outcome.signal) + "); ";
    if (!outcome.failure.empty())
        text += "failure: " + outcome.failure + "; ";
    text += "took " + std::to_string(outcome.seconds) + " s, resident memory grew by " +
            std::to_string(outcome.rssGrowthKb / 1024) + " MB (bound " +
            std::to_string(scaledMegabytes(bound)) + " MB)";
    return text;
}

} // namespace test_support
