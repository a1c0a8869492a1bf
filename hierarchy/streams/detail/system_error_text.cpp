#include "hierarchy/streams/detail/system_error_text.hpp"

#include <cstring>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// strerror_r comes in two forms: one returns the text, the other an error number and
// fills the buffer. These overloads accept either result.
[[maybe_unused]] const char* describedBy(const char* result, const char*) {
    return result;
}
[[maybe_unused]] const char* describedBy(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

} // namespace

rtl::OUString systemErrorText(int errorNumber) {
    char buffer[256] = {};
    const char* text = describedBy(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
    // The texts are ASCII in the C locale; other bytes are kept as Latin-1.
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return rtl::OUString(wide.data(), static_cast<int32_t>(wide.size()));
}

} // namespace com::dax::mirl::hierarchy::detail
