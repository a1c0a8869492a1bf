// A descriptor that its opener has opened for reading and checked (say, to be a regular
// file), handed to a FileInStream as its file. The streams' own way to read a file that
// another part of the library opened.
#pragma once

#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy {
class FileInStream;
}

namespace com::dax::mirl::hierarchy::detail {

class OpenedDescriptor {
public:
    // Takes over `descriptor`, which stands at the file's beginning. With a `length`
    // (not -1), the stream reads the file as it was when its opener measured it: the
    // first `length` bytes, so that it knows the end without a read that finds it.
    explicit OpenedDescriptor(int descriptor, int64_t length = -1) noexcept
        : m_fd(descriptor), m_length(length) {}
    // Closes the descriptor unless a stream took it.
    ~OpenedDescriptor();
    OpenedDescriptor(const OpenedDescriptor&) = delete;
    OpenedDescriptor& operator=(const OpenedDescriptor&) = delete;

    // A stream that reads the file line by line and owns the descriptor from now on.
    uno::Reference<XLineInputStream> lines();

private:
    friend class hierarchy::FileInStream;
    // Hands the descriptor over; -1 afterwards.
    int release() noexcept;

    int m_fd;
    int64_t m_length;
};

} // namespace com::dax::mirl::hierarchy::detail
