// rtl::OString: the runtime's counted, immutable 8-bit string.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

namespace rtl {

using OString = StringT<char>;

// The ASCII letters A-Z lowered; every other byte is kept.
RT_API OString toAsciiLowerCase(const OString& text);

} // namespace rtl
