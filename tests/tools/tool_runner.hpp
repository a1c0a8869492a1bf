// Runs hierarchy-icon as a child process and collects its exit status and output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1; // exit status, or -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// `display`: the value of $DISPLAY for the child; null leaves it unset.
ToolRun runIconTool(const std::vector<std::string>& arguments, const char* display = nullptr);

// A fresh directory for one test's files, removed with its contents on destruction.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::string path(const std::string& name) const { return root + "/" + name; }
    void write(const std::string& name, const std::string& content) const;

private:
    std::string root;
};

std::vector<uint8_t> readFileBytes(const std::string& path);
