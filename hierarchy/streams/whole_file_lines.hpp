// For the library's other folders (not installed, not exported): the lines of a regular
// file that another part of the library opened and checked, such as an icon opened by
// detail::openRegularFile, handed out as views into one buffer, with no
// allocation, lock or copy per line.
//
// The lines are exactly those FileInStream::readLine delivers for the same bytes: a line
// ends at LF, CR or CR LF, a last line without a terminator is still a line, and zero bytes
// stay in the line (readLine's final 0 byte is not part of the view). A failed read ends
// the lines after the last one whose terminator was read, and its error number is kept;
// so does the largest position of a stream (2^31 - 1 bytes), with EOVERFLOW.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace com::dax::mirl::hierarchy {

class WholeFileLines {
public:
    // A file up to this length is read with one read into a buffer of its size; a longer
    // one a window of this size at a time, so that its lines are split while they are
    // still in the caches. A line longer than the window widens it.
    static constexpr size_t kWindowSize = size_t{256} * 1024;

    // Reads `file`, which stands at the file's beginning and is owned from now on: its
    // first `length` bytes (what its opener measured), or fewer when the file has shrunk.
    WholeFileLines(detail::Descriptor file, int64_t length);
    ~WholeFileLines();
    WholeFileLines(const WholeFileLines&) = delete;
    WholeFileLines& operator=(const WholeFileLines&) = delete;

    // The next line, without its terminator; false at the end of the lines. The view
    // stays valid until the next call. Inline where the line ends among the bytes the last
    // look took in (see findLineEnd), as most lines of a file do.
    bool nextLine(std::string_view& line) {
        const auto offset = static_cast<size_t>(reinterpret_cast<uintptr_t>(m_next) -
                                                reinterpret_cast<uintptr_t>(m_maskedBytes));
        if (m_maskedBytes != nullptr && offset < kMaskedBytes) {
            if (const uint64_t later = m_mask >> offset) {
                const char* const lineEnd = m_next + __builtin_ctzll(later);
                // A terminator with a byte after it ends a complete line, a CR LF too.
                if (lineEnd + 1 < m_end) {
                    line = std::string_view(m_next, static_cast<size_t>(lineEnd - m_next));
                    m_next = lineEnd + 1;
                    if (*lineEnd == '\r' && *m_next == '\n')
                        ++m_next;
                    return true;
                }
            }
        }
        return nextLineFound(line);
    }
    // The error number that ended the lines, once they have ended; 0 when they ended with
    // the data.
    int readError() const noexcept { return m_readError; }

private:
    // Keeps the bytes not yet handed out, at the buffer's beginning, and reads more after
    // them; marks the end of the reads when the data ends or a read fails.
    void refill();
    // How many bytes one look of findLineEnd takes in.
    static constexpr size_t kMaskedBytes = 64;

    // nextLine() for a line that ends past the bytes looked at, or at the data's end.
    bool nextLineFound(std::string_view& line);
    // Hands out the line [m_next, lineEnd) and goes past its terminator, if any.
    void takeLine(const char* lineEnd, std::string_view& line) noexcept;
    // The first CR or LF from `from` (before m_end) on, or m_end: out of the terminator mask
    // of the 64 bytes last looked at when `from` lies among them, so that the short lines
    // of a file cost one look per 64 bytes; a line longer than that is searched on with
    // the line-end finder.
    const char* findLineEnd(const char* from) noexcept;

    detail::Descriptor m_file;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    // The bytes of the measured length not read yet.
    uint64_t m_unread = 0;
    // Set when no more reads are made; m_endError is then why, if not the data's end.
    bool m_readsEnded = false;
    int m_endError = 0;
    int m_readError = 0;
    const char* (*m_findLineEnd)(const char* from, const char* end) noexcept = nullptr;
    uint64_t (*m_terminatorMask)(const char* from) noexcept = nullptr;
    // The 64 bytes last looked at and their terminators; null when none are (the buffer's
    // bytes move when it is refilled).
    const char* m_maskedBytes = nullptr;
    uint64_t m_mask = 0;
};

} // namespace com::dax::mirl::hierarchy
