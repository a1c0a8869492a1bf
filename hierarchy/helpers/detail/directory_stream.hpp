// A directory opened relative to its parent's descriptor (without following a link unless
// asked), and its entries read in full before anything in it is changed.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace helpers_detail {

struct DirectoryEntry {
    std::string name;
    unsigned char type; // DT_* of the entry, DT_UNKNOWN when the file system gives none
};

class DirectoryStream {
public:
    DirectoryStream() = default;
    DirectoryStream(DirectoryStream&& o) noexcept;
    DirectoryStream& operator=(DirectoryStream&& o) noexcept;
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream();

    // Opens `name` under `parentFd` (AT_FDCWD for a plain path) as a directory. A
    // symbolic link in its last component is never followed unless `followLink` is set.
    // Returns 0, or the error number.
    int open(int parentFd, const char* name, bool followLink = false);

    // Calls `visit(const dirent&)` for every entry except "." and "..", in stream order.
    template <class Visit> void forEachEntry(Visit visit) {
        // The stream is private to this object, so readdir is safe on any thread.
        while (const dirent* e = ::readdir(dir_)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            visit(*e);
        }
    }

    // Reads every entry except "." and ".." into `entries`, in stream order.
    void readAll(std::vector<DirectoryEntry>& entries);

    bool valid() const noexcept { return dir_ != nullptr; }
    // The descriptor for the *at calls on the entries; valid while the stream is.
    int fd() const noexcept { return fd_; }
    void close() noexcept;

private:
    DIR* dir_ = nullptr;
    int fd_ = -1;
};

// True for errors that come from running out of descriptors or memory: a walk reports
// them instead of treating the directory as unreadable.
bool isResourceError(int error) noexcept;

} // namespace helpers_detail
