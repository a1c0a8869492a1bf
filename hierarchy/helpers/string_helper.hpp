/// \file
/// Whitespace folding for lines of text.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"

/// Text functions for lines read from files.
///
/// \par Threads
/// The functions keep no state and take no lock: any number of threads may call them at
/// once.
namespace string_helper {

/// Folds every run of whitespace into one space and drops whitespace at both ends.
///
/// Whitespace is space, tab, LF, VT, FF and CR; bytes from 0x80 up are ordinary
/// characters. The text ends at its first NUL. With `quotation` set, a backquote,
/// apostrophe or double quote opens a quotation that runs, unchanged, up to and including
/// the next same character (or to the end of the text); only a space as the very last
/// character of the result is still removed. For example "  a \t b  " gives "a b", and
/// "x  'a   b'  y" gives "x 'a   b' y" with `quotation` set, "x 'a b' y" without.
/// \param text the text.
/// \param quotation keep quotations as they are.
/// \return the folded text; `text` itself (the same string, no copy) when nothing
///     changes. Never fails but for memory.
HIERARCHY_API rtl::OString normalizeWhitespace(const rtl::OString& text, bool quotation);

} // namespace string_helper
