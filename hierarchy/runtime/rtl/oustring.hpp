// rtl::OUString: the runtime's counted, immutable UTF-16 string.
#pragma once

#include "hierarchy/runtime/rtl/string_base.hpp"

namespace rtl {

using OUString = StringT<char16_t>;

// From a zero-terminated wide text (UTF-32 on this platform).
RT_API OUString fromWide(const wchar_t* text);

} // namespace rtl
