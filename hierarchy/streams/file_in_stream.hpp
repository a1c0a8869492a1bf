// com::dax::mirl::hierarchy::FileInStream: a local file, opened by its 8-bit path, as a
// component that reads bytes, can be repositioned, chained to neighbouring streams and
// read line by line.
#pragma once

#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

namespace detail {
class OpenedDescriptor;
} // namespace detail

// Positions are signed 32-bit byte offsets, from 0 to 2^31 - 1; the stream never passes
// the largest one. A file that cannot be opened (a name holding a NUL byte included)
// gives a closed stream: reads return nothing and measurements return 0. Every operation
// holds the stream's mutex for its whole run; one stream may be used from several
// threads, each call then one step.
//
// Failures are told: a read that the system refuses raises io::IOException with the
// system's message (readLine, which declares nothing else, uno::RuntimeException), and
// the end of the file is told only by a short count or an empty line. A signal never
// fails or shortens an operation.
class HIERARCHY_API FileInStream
    : public Component<io::XInputStream, io::XSeekable, io::XConnectable, XLineInputStream> {
public:
    // The most bytes the stream reads ahead from the file in one read; the stream hands
    // them out from its own buffer, so the positions seen through every interface stay
    // exact. A pipe or FIFO gives what it holds, and its lines come as they arrive.
    static constexpr size_t readAheadSize = 64 * 1024;

    explicit FileInStream(const rtl::OString& path);

    // Reads up to nBytesToRead bytes; aData becomes exactly the bytes read, fewer only at
    // the end of the file. A closed stream returns 0 and leaves aData as it was; a count
    // of 0 or less returns 0 with an empty aData. When a read fails, io::IOException is
    // raised and aData holds the bytes read before the failure, which the position
    // counts; a count that would pass the largest position reads up to it and raises.
    int32_t readBytes(uno::Sequence<int8_t>& aData, int32_t nBytesToRead) override;
    int32_t readSomeBytes(uno::Sequence<int8_t>& aData, int32_t nMaxBytesToRead) override;
    // Moves by nBytesToSkip (negative moves back). A move before the beginning or past
    // the largest position raises io::IOException and leaves the position where it was.
    void skipBytes(int32_t nBytesToSkip) override;
    // The bytes from the position to the end of the file (0 past the end, at most
    // 2^31 - 1); for a pipe or FIFO, which cannot be measured, the bytes already read
    // ahead.
    int32_t available() override;
    void closeInput() override;
    // The next line's bytes (zero bytes included) followed by one 0 byte; an empty
    // sequence at the end of the file and on a closed stream. A line ends at LF, CR or
    // CR LF; LF CR ends two lines. A read that fails raises uno::RuntimeException with the
    // system's message, and the position goes back to the line's beginning (a pipe,
    // which cannot go back, loses the part of the line it gave).
    uno::Sequence<int8_t> readLine() override;
    // Goes to `location` from the beginning; a location that is not a position (negative
    // or past 2^31 - 1) raises lang::IllegalArgumentException, a file that cannot be
    // positioned (a pipe) io::IOException, and the position stays.
    void seek(int64_t location) override;
    int64_t getPosition() override;
    // The file's length; 0 for a pipe or FIFO, which cannot be measured.
    int64_t getLength() override;
    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) override;
    uno::Reference<io::XConnectable> getPredecessor() override;
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) override;
    uno::Reference<io::XConnectable> getSuccessor() override;

    ~FileInStream() override;

private:
    friend class detail::OpenedDescriptor;
    // Reads a descriptor that another part of the library opened and checked.
    explicit FileInStream(detail::OpenedDescriptor& descriptor);

    // Mutex, file, read state and links; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
