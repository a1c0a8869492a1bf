/// \file
/// rtl::OString: the runtime's counted, immutable 8-bit string.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

namespace rtl {

/// The runtime's counted, immutable 8-bit string; file names and text lines travel in it.
/// Its bytes have no encoding of their own.
using OString = StringT<char>;

/// `text` with the ASCII letters A-Z lowered; every other byte is kept.
/// \param text the text.
/// \return the lowered text; `text`'s own buffer when it has no such letter. Raises
///     `std::bad_alloc` when memory is short.
RT_API OString toAsciiLowerCase(const OString& text);

} // namespace rtl
