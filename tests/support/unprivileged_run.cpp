/*
 * Forks a child that gives up root if it has it, runs the check and pipes its text back to the
 * parent, which reads to the end and then reaps the child.
 */
#include "support/unprivileged_run.hpp"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

std::string runUnprivileged(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "fork failed";
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string message;
        // The user changes last: without uid 0 the two group calls would be refused.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            message = "could not drop privileges";
        else
            message = check();
        (void)!::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buf[4096];
    ssize_t n;
    // Draining before waitpid keeps a child whose message overfills the pipe from blocking
    // forever.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        message.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A check that crashes sends no text, which alone would read as success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        message += " (child ended abnormally)";
    return message;
}

} // namespace test_support
