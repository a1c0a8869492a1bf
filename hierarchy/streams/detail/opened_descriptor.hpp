// A descriptor that its opener has opened for reading and checked (say, to be a regular
// file), handed to a FileInStream as its file. The streams' own way to read a file that
// another part of the library opened.
#pragma once

#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

namespace com::dax::mirl::hierarchy {
class FileInStream;
}

namespace com::dax::mirl::hierarchy::detail {

class OpenedDescriptor {
public:
    // Takes over `descriptor`, which stands at the file's beginning.
    explicit OpenedDescriptor(int descriptor) noexcept : m_fd(descriptor) {}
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
};

} // namespace com::dax::mirl::hierarchy::detail
