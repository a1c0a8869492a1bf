// Recognises the form and size of an icon file from its first lines: a line beginning
// "! XPM" followed by a values line (plain pixmap), a first line beginning with a double
// quote, after any blanks and tabs, that holds the values (quoted pixmap), or "#define" lines whose
// names end in
// "_width" and "_height" (bitmap). C comments are removed from a line before it is
// looked at, except that a "#define" inside one still makes the file a bitmap. A header is
// recognised only with a positive width and height, and for a pixmap four values with colours >= 0
// and characters per pixel >= 1, and only when its blocks fit a sequence.
#pragma once

#include "hierarchy/bitmap/detail/comment_tracker.hpp"
#include "hierarchy/bitmap/detail/line_taking.hpp"
#include "hierarchy/bitmap/icon_form.hpp"

#include <cstdint>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

struct IconHeader {
    IconForm form = IconForm::NotRecognised;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colourCount = 0;
    int32_t charsPerPixel = 0;
    // Quoted form and bitmap: a comment is open after the line that completed the header.
    bool commentOpen = false;
    // Not recognised only because the blocks of its size would not fit a sequence: the
    // header was otherwise usable, and `width` and `height` hold its size (each at most
    // 2^31 - 1, larger ones cut to that) while `form` stays NotRecognised.
    bool tooLarge = false;
};

// Where the scan stands. Each line makes at most one transition, and only forwards:
// Searching to PlainValuesExpected ("! XPM"), to Done (a quoted values line) or to
// CollectingDefinitions ("#define"); PlainValuesExpected to Done on the next line;
// CollectingDefinitions to Done once width and height are both non-zero.
enum class ScanState { Searching, PlainValuesExpected, CollectingDefinitions, Done };

// What the scan has read so far.
struct ScannedHeader {
    IconForm form = IconForm::NotRecognised; // the form whose header line was seen
    bool valuesRead = false;                 // a pixmap's values line was read
    bool valuesValid = false;                // it held four numbers that fit 64 bits
    int64_t width = 0;
    int64_t height = 0;
    int64_t colourCount = 0;
    int64_t charsPerPixel = 0;
};

class IconHeaderScanner {
public:
    // One line's text (up to its first NUL). Done once the header is complete.
    LineTaking takeLine(std::string_view text);

    // The header; form NotRecognised (and all values 0 but for a header refused for its
    // size, see IconHeader::tooLarge) when none was recognised.
    IconHeader result() const;

private:
    // `visible` is `text` with its comment text removed.
    ScanState searchLine(std::string_view text, std::string_view visible);
    ScanState collectDefinition(std::string_view text);
    void readPixmapValues(std::string_view values);

    ScanState m_state = ScanState::Searching;
    // Comments are followed while searching, since the form is not yet known, and over
    // a bitmap's definitions; they matter to the quoted form and to the bitmap's values.
    CommentTracker m_comments;
    ScannedHeader m_scanned;
};

} // namespace com::dax::mirl::hierarchy::detail
