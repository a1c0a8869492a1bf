// The state that FileInStream and FileOutStream share, with the operations on it that
// both need: opening and closing the file, 32-bit positioning, measuring, and the links
// to the neighbouring streams of a chain. It is part of both classes' layout but not of
// the library's interface; the owning stream takes the mutex around every use.
//
// Not API: installed only because the streams' public headers hold it as a member. It may
// change between releases without notice.
#pragma once

#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace com::dax::mirl::hierarchy::detail {

class FileStreamState {
public:
    // Opens `path` with the stdio `mode`; a file that cannot be opened leaves the state
    // closed.
    FileStreamState(const rtl::OString& path, const char* mode);
    // Takes over an open file (null: closed).
    explicit FileStreamState(FILE* adoptedFile) noexcept : m_file(adoptedFile) {}
    // Closes the file if it is open, then releases the predecessor and the successor.
    ~FileStreamState();
    FileStreamState(const FileStreamState&) = delete;
    FileStreamState& operator=(const FileStreamState&) = delete;

    osl::Mutex& mutex() noexcept { return m_mutex; }
    FILE* file() const noexcept { return m_file; }
    int32_t position() const noexcept { return m_position; }

    // Moves the position on by `count` bytes; it wraps as a 32-bit offset instead of
    // overflowing.
    void advance(size_t count) noexcept {
        m_position =
            static_cast<int32_t>(static_cast<uint32_t>(m_position) + static_cast<uint32_t>(count));
    }
    void setPosition(int32_t position) noexcept { m_position = position; }
    // Positions the file at `offset` from its beginning and takes the position from the
    // file's offset afterwards (a refused move leaves it where it was).
    void moveTo(int64_t offset) noexcept;
    // The file's length as a 32-bit value; the file's offset returns to `resumeAt`.
    int32_t measureLength(int64_t resumeAt) noexcept;
    // Closes the file; the result of fclose, or 0 when it was already closed. The
    // position keeps its value.
    int close() noexcept;

    void setPredecessor(const uno::Reference<io::XConnectable>& aPredecessor) noexcept {
        m_predecessor = aPredecessor;
    }
    uno::Reference<io::XConnectable> getPredecessor() const noexcept { return m_predecessor; }
    void setSuccessor(const uno::Reference<io::XConnectable>& aSuccessor) noexcept {
        m_successor = aSuccessor;
    }
    uno::Reference<io::XConnectable> getSuccessor() const noexcept { return m_successor; }

private:
    osl::Mutex m_mutex;
    FILE* m_file = nullptr;
    int32_t m_position = 0;
    uno::Reference<io::XConnectable> m_successor;
    uno::Reference<io::XConnectable> m_predecessor;
};

} // namespace com::dax::mirl::hierarchy::detail
