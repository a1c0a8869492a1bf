// The address space of the process, and a limit on it (RLIMIT_AS) for tests that make
// allocations fail; set in a child process, as the limit holds for the whole process.
#pragma once

#include <cstddef>

namespace test_support {

// The bytes of address space the process has now, from /proc; 0 when that cannot be read.
size_t addressSpaceBytes();

// Lets the address space grow by `room` bytes from now on, through the soft limit only,
// so that liftAddressSpaceLimit() can take it back; false when the limit cannot be set.
bool limitAddressSpace(size_t room);

// Raises the soft limit of the address space to the hard one again.
bool liftAddressSpaceLimit();

} // namespace test_support
