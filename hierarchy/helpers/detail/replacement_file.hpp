// A new file written in the directory of the file it is to replace, reachable by no name
// (or by a temporary name only) and readable by its owner alone until it is complete;
// then it is renamed over the file it replaces in one step.
#pragma once

#include "hierarchy/helpers/detail/unique_fd.hpp"

#include <string>

namespace helpers_detail {

class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // A file that was not put in place is removed.
    ~ReplacementFile();

    // Creates the file in the directory `dirFd` (which must stay open while this object
    // is used), with owner read and write only. Returns 0, or the error number.
    int create(int dirFd);

    int fd() const noexcept { return fd_.get(); }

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

    int dirFd_ = -1;
    UniqueFd fd_;
    std::string temporaryName_; // empty while the file has no name
};

} // namespace helpers_detail
