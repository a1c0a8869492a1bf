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
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

// Positions are signed 32-bit byte offsets, from 0 to 2^31 - 1; the stream never passes
// the largest one. A file that cannot be created (a name holding a NUL byte included,
// which creates and truncates nothing) gives a closed stream. Every operation holds the
// stream's mutex for its whole run; one stream may be used from several threads, each
// call then one step.
//
// Written bytes may wait in the stream's buffer; every operation that hands them to the
// file (writeBytes, flush, seek, getLength, closeOutput) raises io::IOException with the
// system's message when the file does not take them, and the position is then what the
// file really holds from the stream's writes. The destructor cannot raise: a caller that
// must know that every byte arrived calls closeOutput (or flush) and sees its failure.
// A signal never fails or shortens an operation.
class HIERARCHY_API FileOutStream
    : public Component<io::XOutputStream, io::XSeekable, io::XConnectable> {
public:
    explicit FileOutStream(const rtl::OString& path);

    // Writes all of aData. On a closed stream raises io::NotConnectedException (empty
    // message, no context); when the file does not take the bytes, io::IOException.
    // Bytes that would pass the largest position raise io::IOException, nothing written.
    void writeBytes(const uno::Sequence<int8_t>& aData) override;
    // Hands the buffered bytes to the file; io::IOException when that fails.
    void flush() override;
    // Hands the buffered bytes to the file and closes it, in any case; io::IOException
    // when either fails, such as a write the file system could complete only at close.
    void closeOutput() override;
    // Goes to `location` from the beginning; a location that is not a position (negative
    // or past 2^31 - 1) raises lang::IllegalArgumentException, a file that cannot be
    // positioned (a pipe) io::IOException, and the position stays.
    void seek(int64_t location) override;
    int64_t getPosition() override;
    // The file's length with the buffered bytes; 0 for a pipe or FIFO, which cannot be
    // measured.
    int64_t getLength() override;
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    uno::Reference<io::XConnectable> getPredecessor() override;
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    uno::Reference<io::XConnectable> getSuccessor() override;

    // Hands the buffered bytes to the file and closes it; a failure then is not told.
    ~FileOutStream() override;

private:
    // Mutex, file, write state and links; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
