// The body of an X pixmap, decoded line by line into a 24-bit image block and a 1-bit
// mask block. In the quoted form a line's content is taken after its C comment text is
// removed; in the plain form a line that begins with '!' is a comment. The first `colourCount`
// non-empty content lines are colour lines; the later ones are pixel lines, each filling the next
// row from the top if it holds at least charsPerPixel x width characters (shorter ones are
// skipped). Rows are written as their lines arrive; the blocks are created when the first row is
// written (or at the end). A small block's pixels are not zeroed first: each row is written
// whole, padding included, and the rows left unfilled are zeroed at the end; a large block
// is zeroed lazily, so its unfilled rows cost nothing.
#pragma once

#include "hierarchy/bitmap/detail/colour_line.hpp"
#include "hierarchy/bitmap/detail/colour_resolver.hpp"
#include "hierarchy/bitmap/detail/comment_tracker.hpp"
#include "hierarchy/bitmap/detail/line_taking.hpp"
#include "hierarchy/bitmap/detail/line_text.hpp"
#include "hierarchy/bitmap/detail/pixel_key_table.hpp"
#include "hierarchy/bitmap/detail/pixmap_line_content.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

class XpmDecoder {
public:
    // width and height positive with blocks that fit, colourCount >= 0, charsPerPixel >= 1.
    // `commentOpen`: in the quoted form, the header left a comment open.
    XpmDecoder(int32_t width, int32_t height, bool plainForm, int32_t colourCount,
               int32_t charsPerPixel, void* display, bool commentOpen = false);

    // One line as read, without its terminator; its text ends at its first NUL byte.
    // Done once no later line can change the blocks. Inline, so that the reading loop finds
    // the content of most lines without a call.
    LineTaking takeLine(std::string_view line) {
        if (!m_plainForm && !m_comments.isOpen()) {
            // A colour line and a pixel row of the usual shape are taken straight from
            // their bytes.
            if (m_coloursRead < m_colourCount) {
                if (contentOfLengthAtOnce(line, m_usualColourLength) &&
                    takeUsualColourLine(line.data() + 1))
                    return LineTaking::More;
            } else if (m_rowsLeft > 0 &&
                       contentOfLengthAtOnce(line, static_cast<size_t>(m_pixelLineLength))) {
                fillNextRow(line.data() + 1);
                return m_rowsLeft > 0 ? LineTaking::More : LineTaking::Done;
            }
            std::string_view content;
            if (quotedContentAtOnce(line, content))
                return takeContent(content);
        }
        return takeLineText(lineText(line));
    }

    // What was read, for the decode report: colour lines taken, rows filled, and pixel
    // lines skipped for being shorter than a row while rows were left to fill.
    int32_t coloursRead() const { return m_coloursRead; }
    int32_t rowsFilled() const { return m_height - m_rowsLeft; }
    int32_t shortLines() const { return m_shortLines; }

    // The finished blocks.
    uno::Sequence<int8_t> imageBlock();
    uno::Sequence<int8_t> maskBlock();

private:
    // The text of a line that is not taken at once (see pixmap_line_content.hpp).
    LineTaking takeLineText(std::string_view text);
    // A line's content: a colour line, a pixel line or (empty) nothing.
    LineTaking takeContent(std::string_view content);
    void takeColourLine(std::string_view content);
    // takeColourLine for the m_usualColourLength bytes of a content at `content`, when
    // they are a key and a hex colour of the usual shape; false, with nothing taken,
    // otherwise.
    bool takeUsualColourLine(const char* content);
    void takePixelLine(std::string_view content);
    // Fills the next row from the top with the pixels of the charsPerPixel x width key
    // bytes at `keys`; rows are left to fill.
    void fillNextRow(const char* keys);
    // `rowsToCome`: pixel lines will fill rows, so small blocks are made with unset pixels.
    void createBlocks(bool rowsToCome);
    // Creates the blocks if no row did, and zeroes the rows left unfilled.
    void finishBlocks();

    const int32_t m_width;
    const int32_t m_height;
    const bool m_plainForm;
    const int32_t m_colourCount;
    const int32_t m_charsPerPixel;
    const int64_t m_pixelLineLength;
    const size_t m_usualColourLength; // charsPerPixel + usualHexColourBytes
    ColourResolver m_resolver;
    CommentTracker m_comments; // quoted form only
    std::string m_joinedValue;
    PixelKeyTable m_keys;
    int32_t m_coloursRead = 0;
    int32_t m_rowsLeft;
    int32_t m_shortLines = 0;
    bool m_blocksCreated = false;
    // The blocks' pixels were made unset and the unfilled rows are not zeroed yet.
    bool m_pixelsUnset = false;
    uno::Sequence<int8_t> m_image;
    uno::Sequence<int8_t> m_mask;
    uint8_t* m_imagePixels = nullptr;
    uint8_t* m_maskPixels = nullptr;
    int64_t m_imageStride;
    int64_t m_maskStride;
};

} // namespace com::dax::mirl::hierarchy::detail
