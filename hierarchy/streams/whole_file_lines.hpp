// For the library's other folders (not installed, not exported): the lines of a regular
// file that another part of the library opened and checked, such as an icon opened by
// hierarchy_system::openRegularFile, handed out as views into one buffer.
//
// The lines are exactly those FileInStream::readLine delivers for the same bytes: a line
// ends at LF, CR or CR LF, a last line without a terminator is still a line, and zero bytes
// stay in the line (readLine's final 0 byte is not part of the view). A failed read ends
// the lines after the last one whose terminator was read, and its error number is kept.
#pragma once

#include "hierarchy/system/descriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace com::dax::mirl::hierarchy {

class WholeFileLines {
public:
    // Files up to this length are read in one read into one buffer; longer ones are read
    // as a stream reads them, a buffer at a time.
    static constexpr int64_t kWholeReadLimit = int64_t{64} << 20;

    // Reads `file`, which stands at the file's beginning and is owned from now on: its
    // first `length` bytes (what its opener measured), or fewer when the file has shrunk.
    WholeFileLines(hierarchy_system::Descriptor file, int64_t length);
    ~WholeFileLines();
    WholeFileLines(const WholeFileLines&) = delete;
    WholeFileLines& operator=(const WholeFileLines&) = delete;

    // The next line, without its terminator; false at the end of the lines. The view
    // stays valid until the next call.
    bool nextLine(std::string_view& line);
    // The error number of the read that ended the lines, once they have ended; 0 when
    // they ended with the data.
    int readError() const noexcept { return m_readError; }

private:
    struct Streamed;
    bool nextStreamedLine(std::string_view& line);

    std::unique_ptr<char[]> m_buffer;
    const char* m_next = nullptr;
    // The end of the lines in the buffer: after the last terminator when a read failed.
    const char* m_end = nullptr;
    const char* (*m_findLineEnd)(const char* from, const char* end) noexcept = nullptr;
    // The failure met by the read, reported once the lines before it are handed out.
    int m_pendingError = 0;
    int m_readError = 0;
    std::unique_ptr<Streamed> m_streamed;
};

} // namespace com::dax::mirl::hierarchy
