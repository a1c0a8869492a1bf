// A directory opened relative to its parent's descriptor (without following a link unless
// asked), and its entries read in full before anything in it is changed. A listing that
// fails part way reports its error; it is never taken for a shorter listing.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <dirent.h>

#include <cerrno>
#include <string>
#include <vector>

namespace com::dax::mirl::hierarchy::detail {

struct DirectoryEntry {
    std::string name;
    unsigned char type; // DT_* of the entry, DT_UNKNOWN when the file system gives none
};

class DirectoryStream {
public:
    DirectoryStream() = default;
    DirectoryStream(DirectoryStream&& other) noexcept;
    DirectoryStream& operator=(DirectoryStream&& other) noexcept;
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream();

    // Opens `name` under `parentFd` (AT_FDCWD for a plain path) as a directory. A
    // symbolic link in its last component is never followed unless `followLink` is set.
    // Returns 0, or the error number.
    int open(int parentFd, const char* name, bool followLink = false);

    // Calls `visit(const dirent&)` for every entry except "." and "..", in stream order.
    // Returns 0 at the end of the listing, or the error that ended it early (an
    // interrupted read of the listing is made again).
    template <class Visit> int forEachEntry(Visit visit) {
        // The stream is private to this object, so readdir is safe on any thread.
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(m_dir);
            if (entry == nullptr) {
                if (errno == EINTR)
                    continue; // the position in the listing did not move
                return errno;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            visit(*entry);
        }
    }

    // Reads every entry except "." and ".." into `entries`, in stream order. Returns 0,
    // or the error of the listing.
    int readAll(std::vector<DirectoryEntry>& entries);

    bool valid() const noexcept { return m_dir != nullptr; }
    // The descriptor for the *at calls on the entries; valid while the stream is.
    int fd() const noexcept { return m_fd; }
    void close() noexcept;

private:
    DIR* m_dir = nullptr;
    int m_fd = -1;
};

// Opens the directory `name` under `parentFd` for the *at calls on its entries and for
// setting its attributes: for reading, or, when it may be searched but not read, as a
// path only (O_PATH). `flags` adds O_NOFOLLOW where a link must not be followed.
Descriptor openDirectoryHandle(int parentFd, const char* name, int flags);

} // namespace com::dax::mirl::hierarchy::detail
