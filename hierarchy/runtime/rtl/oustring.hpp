/// \file
/// rtl::OUString: the runtime's counted, immutable UTF-16 string.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

namespace rtl {

/// The runtime's counted, immutable UTF-16 string: exception messages and the 16-bit forms
/// of the path functions use it. Its length counts code units.
using OUString = StringT<char16_t>;

/// The UTF-16 form of a zero-terminated wide text (UTF-32 on this platform): code points
/// above U+FFFF become surrogate pairs, values past U+10FFFF become U+FFFD.
/// \param text the wide text, or null for the empty string.
/// \return the string. Raises `std::bad_alloc` when memory is short.
RT_API OUString fromWide(const wchar_t* text);

} // namespace rtl
