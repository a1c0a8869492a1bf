// C comments of the quoted pixmap form, followed from line to line. "/*" outside a
// double-quoted string opens a comment that ends at the next "*/", on the same or a later
// line. A string runs from a double quote to the next one on the same line, or to the
// end of the line, so "/*" inside one is text; a comment never ends a string, and quotes
// inside a comment delimit nothing.
#pragma once

#include <string>
#include <string_view>

namespace com::dax::mirl::hierarchy::detail {

class CommentTracker {
public:
    // `open`: whether a comment is open before the first line.
    explicit CommentTracker(bool open = false) : m_open(open) {}

    // The text of the next line with its comment text removed. A view of `text` itself
    // when the line holds no comment text, else of the tracker's buffer, valid until the
    // next call. Each byte of the line is looked at once, so a comment that is never
    // closed costs time linear in what follows it.
    std::string_view strip(std::string_view text);

    // Whether a comment is open after the last line.
    bool isOpen() const { return m_open; }

private:
    bool m_open;
    std::string m_kept;
};

} // namespace com::dax::mirl::hierarchy::detail
