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

    // Puts the complete file in place of `name` under the directory: gives it a temporary
    // name, closes it (a late write error counts), then renames it over `name`. Returns 0,
    // or the error number; after a failure nothing of the new file is left and `name` is
    // as it was.
    int commit(const char* name);

private:
    // Gives the unnamed file a fresh temporary name in the directory.
    int linkUnderTemporaryName();
    void discard() noexcept;

    int dirFd_ = -1;
    UniqueFd fd_;
    std::string temporaryName_; // empty while the file has no name
};

} // namespace helpers_detail
