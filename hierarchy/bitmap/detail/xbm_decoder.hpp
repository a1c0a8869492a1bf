// An X bitmap, decoded line by line into a 1-bit block. "#define" lines whose names end
// in "_width" or "_height" set the working size until the first data value; the data
// values, separated by commas, then fill the rows from the top, eight pixels a byte.
// In the older form, whose data is declared "static short" (or "static unsigned
// short"), each value is a 16-bit word of two bytes, low byte first; a row of an odd
// number of bytes drops the high byte of its last word.
// The block is created at the first data value, with the working size; a size that is
// not positive, or whose block would not fit a sequence, ends the decoding without a
// block.
// C comments are followed from line to line as in the quoted pixmap form and count for
// nothing on every line but a "#define" line, which is taken whole as it stands.
#pragma once

#include "hierarchy/bitmap/detail/comment_tracker.hpp"
#include "hierarchy/bitmap/detail/line_taking.hpp"
#include "hierarchy/runtime/text/token_scan.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

// A data value of the file as it is stored: bit order reversed, then inverted, so the
// leftmost pixel is the most significant bit and a set bit of the file is black.
constexpr uint8_t storedBitmapByte(uint8_t value) {
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit))
            reversed = static_cast<uint8_t>(reversed | (0x80u >> bit));
    return static_cast<uint8_t>(~reversed);
}

// storedBitmapByte of every byte, looked up once per data value.
struct StoredBitmapBytes {
    uint8_t of[256];
    constexpr StoredBitmapBytes() : of() {
        for (int value = 0; value < 256; ++value)
            of[value] = storedBitmapByte(static_cast<uint8_t>(value));
    }
};

using runtime::text::tokenOf;

// Reads a "#define NAME VALUE" line as it stands: a name ending in "_width" sets `width`,
// one ending in "_height" sets `height` (a value too large for 64 bits gives -1); any
// other name, or a value that is not a number, changes nothing. The words are those of the
// line with its whitespace folded to single blanks; a line without quotation marks in its
// first three words, whose folding would change nothing in them but their whitespace, is
// read without making the folded text.
void readSizeDefinition(std::string_view line, int64_t& width, int64_t& height);

class XbmDecoder {
public:
    // `commentOpen`: a comment is open before the first line.
    XbmDecoder(int32_t width, int32_t height, bool commentOpen = false)
        : m_width(width), m_height(height), m_comments(commentOpen) {}

    // One line's text (up to its first NUL). Done once decoding is over.
    LineTaking takeLine(std::string_view text);

    bool hasBlock() const { return m_blockCreated; }
    // For the decode report, once the block exists: its rows, and how many of them the
    // data values filled completely (all of them once the last row is complete).
    int32_t blockRows() const { return static_cast<int32_t>(m_height); }
    int32_t rowsComplete() const {
        return m_complete ? blockRows() : static_cast<int32_t>(m_height - 1 - m_cursor.row);
    }
    const uno::Sequence<int8_t>& block() const { return m_bitmap; }

private:
    // Where the next data byte goes: the stored row being filled, its next byte and its end.
    struct RowCursor {
        int64_t row = 0;
        uint8_t* next = nullptr;
        uint8_t* rowEnd = nullptr;
    };
    // How a run of byte values in the writers' layout (see takeHexBytes) ended.
    enum class HexRun { Stopped, LineEnded, BlockFull };

    // The data values of a line without its comments. Done once decoding is over.
    LineTaking takeValues(std::string_view line);
    // Takes the byte values from `part` on while they are in the writers' layout, leaving
    // `part` at the first part it did not take. The block exists.
    HexRun takeHexBytes(RowCursor& cursor, const char*& part, const char* end);
    // Stores the value of one part, a byte or (sixteenBit) the two bytes of a 16-bit value,
    // making the block at the first one. Done once the last row is complete or when the
    // size allows no block.
    LineTaking storeValue(RowCursor& cursor, uint16_t value, bool sixteenBit);
    // Stores one data byte (a value below 256) and steps to the next row after the last
    // byte of a row. Done once the last row is complete.
    LineTaking storeByte(RowCursor& cursor, unsigned value);
    // Makes the block at the first data value; false when the size allows none.
    bool createBlock();

    int64_t m_width;
    int64_t m_height;
    bool m_sixteenBitValues = false; // the data is declared short: 16 bits a value
    bool m_blockCreated = false;
    bool m_complete = false; // the last row is complete
    CommentTracker m_comments;
    uno::Sequence<int8_t> m_bitmap;
    uint8_t* m_pixels = nullptr;
    int64_t m_stride = 0;
    int64_t m_bytesPerRow = 0;
    RowCursor m_cursor;
};

} // namespace com::dax::mirl::hierarchy::detail
