// Opening a file for reading only when it is a regular file (after following symbolic
// links), for readers that must never block on a FIFO or read a device forever.
//
// The name is examined first, so that a FIFO or device is never opened (opening one may
// have effects of its own). The open is non-blocking and gives no controlling terminal,
// so a FIFO put in the file's place after the check cannot block it; the open descriptor
// is then examined again, so the caller reads the very file checked.
//
// Three system calls, stat, open and fstat, are the cheapest look that keeps the promise.
// One statx asking only for the type and size costs what stat does here (the file system
// fills the whole status either way), and so does statx on the descriptor in place of
// fstat. An O_PATH open, which never opens a FIFO or device, with fstat and a reopen
// through /proc/self/fd costs nearly twice as much: the reopen walks a path of its own.
// (Measured on Linux 6.18 with ext4 files: about 4.5 µs for stat, open and fstat,
// 4.5 µs for the statx forms, 8.5 µs for the O_PATH form, 2.7 µs for a bare open.)
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <sys/stat.h>

namespace com::dax::mirl::hierarchy::detail {

// What openRegularFile returns for a name that is not a regular file (a directory, FIFO,
// socket or device); every other failure is the error number of the call that failed.
constexpr int kNotARegularFile = -1;

// Opens the regular file `path` for reading (close-on-exec, non-blocking) into `file`,
// and its status as opened into `status`. Returns 0, kNotARegularFile, or the error
// number of the stat or open that failed (ENOENT for a dangling link); `file` holds
// nothing unless it returns 0.
int openRegularFile(const char* path, Descriptor& file, struct stat& status);

} // namespace com::dax::mirl::hierarchy::detail
