// Opening a file for reading only when it is a regular file (after following symbolic
// links), for readers that must never block on a FIFO or read a device forever.
//
// The name is examined first, so that a FIFO or device is never opened (opening one may
// have effects of its own). The open is non-blocking and gives no controlling terminal,
// so a FIFO put in the file's place after the check cannot block it; the open descriptor
// is then examined again, so the caller reads the very file checked.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <sys/stat.h>

namespace hierarchy_system {

// What openRegularFile returns for a name that is not a regular file (a directory, FIFO,
// socket or device); every other failure is the error number of the call that failed.
constexpr int kNotARegularFile = -1;

// Opens the regular file `path` for reading (close-on-exec, non-blocking) into `file`,
// and its status as opened into `status`. Returns 0, kNotARegularFile, or the error
// number of the stat or open that failed (ENOENT for a dangling link); `file` holds
// nothing unless it returns 0.
int openRegularFile(const char* path, Descriptor& file, struct stat& status);

} // namespace hierarchy_system
