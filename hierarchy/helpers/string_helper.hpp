// Whitespace folding for lines of text.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

namespace string_helper {

// Folds every run of whitespace (space, tab, LF, VT, FF, CR) into one space and drops
// whitespace at both ends. The text ends at its first NUL. With `quotation` set, a
// backquote, apostrophe or double quote opens a quotation that runs, unchanged, up to
// and including the next same character (or to the end); only a space as the very last
// character of the result is still removed. Returns `text` itself when nothing changes.
HIERARCHY_API rtl::OString normalizeWhitespace(const rtl::OString& text, bool quotation);

} // namespace string_helper
