// The look at a file that every decoder of named files owes its callers: the name's
// status first, so that a FIFO or device is never opened, then the open file's own, so
// that what is read is the regular file that was examined, and its length.
#pragma once

#include <string>

// Opens the regular file `file` for reading after that look; -1 when it is not one or
// cannot be opened.
int openAfterLook(const std::string& file);
