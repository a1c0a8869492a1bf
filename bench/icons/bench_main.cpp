// Runs one decoder over the given icon files (a directory stands for the files in it) a
// number of times and prints the fastest pass in seconds:  "<decoder> <seconds> <checksum>".
// The display connection is opened before timing starts.
//   usage: BENCH [--display | --no-display] [--repeat N] FILE|DIRECTORY...
#include "icon_decoder.hpp"

#include <X11/Xlib.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void addFiles(const std::string& path, std::vector<std::string>& files) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::vector<std::string> inside;
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    inside.push_back(path + "/" + entry->d_name);
            closedir(dir);
        }
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    } else {
        files.push_back(path);
    }
}

} // namespace

int main(int argc, char** argv) {
    bool useDisplay = true;
    int repeat = 3;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--display")
            useDisplay = true;
        else if (argument == "--no-display")
            useDisplay = false;
        else if (argument == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            addFiles(argument, files);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--display | --no-display] [--repeat N] FILE...\n",
                     argv[0]);
        return 2;
    }
    Display* display = nullptr;
    if (useDisplay) {
        display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
            return 2;
        }
    }
    double best = 1e300;
    uint64_t checksum = 0;
    for (int pass = 0; pass < repeat; ++pass) {
        checksum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& file : files)
            checksum += decodeIconFile(display, file);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    if (display)
        XCloseDisplay(display);
    std::printf("%s %.6f %llu\n", decoderName, best, static_cast<unsigned long long>(checksum));
    return checksum == 0 ? 1 : 0;
}
