// Runs the system's browser without a window on one page, in a profile of its own that is
// thrown away afterwards, with its network services off, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct BrowserRun {
    int status = -1; // exit status, or -1 when the browser did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

// The browser's path when it is installed ("chromium" on the search path), else empty.
std::string headlessBrowser();

// Runs `browser` on `url` with the `options` (e.g. "--dump-dom"). The browser's own time
// budget ends the page's loading; the browser and everything it started are killed if it
// is still running after `timeLimitSeconds`.
BrowserRun runHeadlessBrowser(const std::string& browser, const std::string& url,
                              const std::vector<std::string>& options,
                              double timeLimitSeconds = 90);

// `path` as a file:// URL, with the bytes that URLs reserve percent-encoded.
std::string fileUrlOf(const std::string& path);
