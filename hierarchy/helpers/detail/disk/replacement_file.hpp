// A new file written in the directory of the file it is to replace, reachable by no name
// (or by a temporary name only) and readable by its owner alone until it is complete;
// then it may take the owner and group of the file it replaces, and is renamed over that
// file in one step.
//
// Where the file system offers no unnamed files (O_TMPFILE), the file is made under a
// temporary name beside its destination: ".<destination name>.<16 hex digits>.part",
// the destination name cut (at a character boundary) so that the whole fits in NAME_MAX
// bytes. The name is removed again when the file is put in place or given up; only a
// process killed while it copies leaves it behind, and nothing removes another
// process's temporary file.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <sys/stat.h>

#include <string>

namespace com::dax::mirl::hierarchy::detail {

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // A file that was not put in place is removed.
    ~ReplacementFile();

    // Creates the file that is to become `name` in the directory `dirFd` (which must stay
    // open while this object is used), with owner read and write only. Returns 0, or the
    // error number.
    int create(int dirFd, const char* name);

    int fd() const noexcept { return m_fd.get(); }

    // Gives the file the owner and group of `replaced`, the status of the file it is to
    // replace, as far as the caller may: a caller who may not give a file away keeps it,
    // and then the group alone is taken when the caller belongs to it. Called once the
    // content is complete and before the mode is set (a change of owner may clear the
    // set-user-ID and set-group-ID bits). Returns 0, also when the caller may not set
    // them, or the error number of another failure.
    int takeOwnerOf(const struct stat& replaced);

    // Puts the complete file in place of `name` under the directory. Over an existing
    // file (`replacing`) it gets a temporary name, is closed (a late write error counts)
    // and is then renamed over `name`; where nothing stood, an unnamed file is linked as
    // `name` directly. Returns 0, or the error number; after a failure nothing of the new
    // file is left and an existing `name` is as it was. The one exception: EEXIST when
    // not `replacing` and something appeared at `name`; the complete file is kept, and
    // may be committed again as a replacement.
    int commit(const char* name, bool replacing);

private:
    // Links the unnamed file as `name` in the directory.
    int linkAs(const char* name);
    // Gives the unnamed file a fresh temporary name in the directory.
    int linkUnderTemporaryName();
    void discard() noexcept;

    int m_dirFd = -1;
    std::string m_destination; // the name the file is to take
    Descriptor m_fd;
    std::string m_temporaryName; // empty while the file has no name
};

} // namespace com::dax::mirl::hierarchy::detail
