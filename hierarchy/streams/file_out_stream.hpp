// com::dax::mirl::hierarchy::FileOutStream: a local file, created or truncated by its
// 8-bit path, as a component that writes bytes, can be repositioned and chained to
// neighbouring streams.
#pragma once

#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/streams/detail/file_stream_state.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>

namespace com::dax::mirl::hierarchy {

// Positions are signed 32-bit byte offsets. A file that cannot be created gives a
// closed stream. Every operation holds the stream's mutex for its whole run.
class HIERARCHY_API FileOutStream
    : public Component<io::XOutputStream, io::XSeekable, io::XConnectable> {
public:
    explicit FileOutStream(const rtl::OString& path);

    // Writes all of aData. On a closed stream raises io::NotConnectedException (empty
    // message, no context); when the system takes fewer bytes, the position moves by
    // those taken and io::IOException is raised with the system's error text.
    void writeBytes(const uno::Sequence<int8_t>& aData) override;
    // Pushes buffered bytes to the file; io::IOException when that fails.
    void flush() override;
    // Closes the file in any case; io::IOException when closing reports a failure, such
    // as a buffered write that could not be completed.
    void closeOutput() override;
    // Goes to the low 32 bits of `location`, taken as a signed offset from the
    // beginning; a negative offset is refused.
    void seek(int64_t location) override;
    int64_t getPosition() override;
    int64_t getLength() override;
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    uno::Reference<io::XConnectable> getPredecessor() override;
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    uno::Reference<io::XConnectable> getSuccessor() override;

    ~FileOutStream() override;

private:
    [[noreturn]] void raiseIOException(int errorNumber);

    // Mutex, file handle, current position, successor, predecessor.
    detail::FileStreamState m_state;
};

} // namespace com::dax::mirl::hierarchy
