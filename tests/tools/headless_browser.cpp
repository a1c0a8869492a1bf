/*
 * Finds chromium on the search path, runs it in a child process under a time limit and returns its
 * exit status with what it printed; a helper turns file paths into URLs. Arguments and the scratch
 * directory are prepared before the fork. The child sends its output to files there and becomes
 * the browser, while the parent polls until it ends or the deadline passes. The whole process
 * group is killed before the files are read, and the directory has to last until then.
 */
#include "headless_browser.hpp"

#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// The check for a regular file matters because a directory can pass the X_OK test as well.
bool isExecutable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Ends in execv or _exit and never returns: unwinding or a normal exit in the child could remove
// the scratch directory the parent still uses. The caller sees 126 as the exit status when the
// redirection failed and 127 when the browser could not be started.
[[noreturn]] void runInChild(const std::string& browser, const std::vector<std::string>& arguments,
                             const test_support::ScratchDir& room) {
    ::setpgid(0, 0); // a group of its own, so that its helpers can be ended with it
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(room.pathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(room.pathOf("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0)
        ::_exit(126);
    // Whatever the browser keeps of its own goes into the throw-away room.
    ::setenv("HOME", room.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", room.pathOf("config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", room.pathOf("cache").c_str(), 1);
    // The pointers refer to the caller's strings, which stay alive until execv; the list has to
    // end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(browser.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(browser.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

std::string headlessBrowser() {
    const char* searchPath = std::getenv("PATH");
    std::istringstream directories(searchPath ? searchPath : "/usr/bin:/bin");
    std::string directory;
    // Empty parts of the path, as in "/bin::/usr/bin", are skipped instead of being taken as the
    // current directory.
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && isExecutable(directory + "/chromium"))
            return directory + "/chromium";
    return "";
}

BrowserRun runHeadlessBrowser(const std::string& browser, const std::string& url,
                              const std::vector<std::string>& options, double timeLimitSeconds) {
    test_support::ScratchDir room;
    const std::string profile = room.pathOf("profile");
    ::mkdir(profile.c_str(), 0700);
    std::vector<std::string> arguments = {"--headless",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--user-data-dir=" + profile};
    // The browser refuses to run as root inside its sandbox.
    if (::geteuid() == 0)
        arguments.push_back("--no-sandbox");
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(url);

    BrowserRun run;
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0)
        runInChild(browser, arguments, room);
    ::setpgid(child, child); // also here, so that the group exists before any kill
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(long(timeLimitSeconds * 1000));
    int status = 0;
    // With WNOHANG, 0 means that the child is still running. After the deadline the negative
    // number kills its whole group, and the second waitpid collects the child so that no zombie
    // stays.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            run.timedOut = true;
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-child, SIGKILL); // helpers the browser left behind
    // An end by a signal leaves the status at -1.
    if (!run.timedOut && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = test_support::readFile(room.pathOf("out"));
    run.err = test_support::readFile(room.pathOf("err"));
    return run;
}

std::string fileUrlOf(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // A plain char may be negative and would give a wrong index below; as unsigned, 0xC3 gives
        // digits 12 and 3, "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            url += c;
        } else {
            url += '%';
            url += digits[byte >> 4];
            url += digits[byte & 0xF];
        }
    }
    return url;
}
