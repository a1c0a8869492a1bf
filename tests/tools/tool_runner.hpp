// Runs hierarchy-icon as a child process and collects its exit status, its output, and what
// it cost (time and peak resident memory, as the kernel accounts them for the child).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1; // exit status, or -1 when the tool did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
    double seconds = 0;
    long peakRssKb = 0;
};

struct ToolInvocation {
    std::vector<std::string> arguments;
    const char* display = nullptr;    // $DISPLAY for the child; null leaves it unset
    std::optional<std::string> input; // standard input; /dev/null without it
    std::string workingDirectory;     // empty: the test's own
    double timeLimitSeconds = 120;    // the child is killed after this
};

ToolRun runIconTool(const ToolInvocation& invocation);
ToolRun runIconTool(const std::vector<std::string>& arguments, const char* display = nullptr);

// What a shell command (run with popen) writes to its standard output; empty when it
// cannot be started.
std::string commandOutput(const std::string& command);

// Whether `text` (an output of the tool) holds `part`.
inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
