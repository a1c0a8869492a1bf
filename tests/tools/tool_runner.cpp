/*
 * Runs the tool in a forked child whose standard streams are files in a scratch folder, polls
 * until it ends, then reads the two output files back. Because output goes to files, no pipe can
 * fill up and stall the child while the parent polls. The shorter overload just fills in a
 * ToolInvocation. Shell commands take another way, through popen.
 */
#include "tool_runner.hpp"

#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

ToolRun runIconTool(const ToolInvocation& invocation) {
    test_support::ScratchDir scratch;
    const std::string outPath = scratch.pathOf("stdout");
    const std::string errPath = scratch.pathOf("stderr");
    const std::string inPath =
        invocation.input ? scratch.write("stdin", *invocation.input) : std::string("/dev/null");
    // execv wants writable char pointers, so argv points into these copies, which must stay
    // unchanged until the call.
    std::vector<std::string> copies(invocation.arguments);
    std::string tool = ICON_TOOL;
    std::vector<char*> argv{tool.data()};
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Status 127 marks a failure before or at execv. _exit leaves without flushing stdio
        // buffers copied from the parent.
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!invocation.workingDirectory.empty() && chdir(invocation.workingDirectory.c_str()) != 0)
            _exit(127);
        if (invocation.display)
            setenv("DISPLAY", invocation.display, 1);
        else
            unsetenv("DISPLAY");
        execv(argv[0], argv.data());
        _exit(127);
    }
    ToolRun run;
    int waitStatus = 0;
    struct rusage usage {};
    for (;;) {
        // With WNOHANG this gives 0 while the child runs. Once it has ended, the call reaps it and
        // fills usage for that child alone.
        const pid_t ended = wait4(child, &waitStatus, WNOHANG, &usage);
        if (ended == child)
            break;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        if (!run.timedOut && elapsed.count() > invocation.timeLimitSeconds) {
            run.timedOut = true;
            // The loop goes on after the kill so that the child is still reaped, and its death by
            // signal then gives status -1.
            kill(child, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.peakRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    run.out = test_support::readFile(outPath);
    run.err = test_support::readFile(errPath);
    return run;
}

ToolRun runIconTool(const std::vector<std::string>& arguments, const char* display) {
    ToolInvocation invocation;
    invocation.arguments = arguments;
    invocation.display = display;
    return runIconTool(invocation);
}

std::string commandOutput(const std::string& command) {
    std::string result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            result.append(buffer, got);
        pclose(pipe);
    }
    return result;
}
