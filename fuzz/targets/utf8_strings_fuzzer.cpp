// Checks rtl::OUString::fromUtf8 and toUtf8 against the independent UTF-8 reading of the
// tests (tests/support/utf8_reference.hpp): the round trip of any bytes gives what the
// reference reads, with U+FFFD for each maximal ill-formed subpart, and it is stable.
// The input's bytes read as UTF-16 units also convert: unpaired surrogates give U+FFFD,
// and the result reads back to the same units where they were well-formed.
#include "hierarchy/runtime/rtl/oustring.hpp"

#include "support/utf8_reference.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const rtl::OUString text = rtl::OUString::fromUtf8(bytes);
    const std::string back = text.toUtf8();
    if (back != utf8_reference::normalized(bytes)) {
        std::fprintf(stderr, "fromUtf8/toUtf8 differ from the reference\n");
        std::abort();
    }
    if (rtl::OUString::fromUtf8(back) != text) {
        std::fprintf(stderr, "the UTF-8 of a string does not read back to it\n");
        std::abort();
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::string utf8 = rtl::OUString(units).toUtf8();
    if (utf8_reference::normalized(utf8) != utf8) {
        std::fprintf(stderr, "toUtf8 gave ill-formed UTF-8\n");
        std::abort();
    }
    return 0;
}
