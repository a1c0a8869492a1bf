// Checks string_helper::normalizeWhitespace against a direct implementation of its rule
// on a plain standard string. Byte 0 of the input is the quotation flag (bit 0); the rest
// is the text, zero bytes included.
#include "hierarchy/helpers/string_helper.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The scan ends at the end or at the first NUL; a whitespace run becomes one space; with
// the flag, a quotation character starts a run copied unchanged up to and including the
// next same character. Then one trailing space and one leading space are dropped.
std::string referenceNormalize(const std::string& text, bool quotation) {
    std::string in = text.substr(0, text.find('\0'));
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        if (isWhitespace(in[i])) {
            out.push_back(' ');
            while (i < in.size() && isWhitespace(in[i]))
                ++i;
            continue;
        }
        char c = in[i++];
        out.push_back(c);
        if (quotation && (c == '`' || c == '\'' || c == '"')) {
            while (i < in.size()) {
                char q = in[i++];
                out.push_back(q);
                if (q == c)
                    break;
            }
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.front() == ' ')
        out.erase(0, 1);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool quotation = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    rtl::OString input(text.data(), static_cast<int32_t>(text.size()));
    rtl::OString result = string_helper::normalizeWhitespace(input, quotation);
    std::string got(result.getStr(), static_cast<size_t>(result.getLength()));
    if (got != referenceNormalize(text, quotation)) {
        std::fprintf(stderr, "normalizeWhitespace mismatch\n");
        std::abort();
    }
    if (result.getStr()[result.getLength()] != '\0') {
        std::fprintf(stderr, "normalizeWhitespace result not terminated\n");
        std::abort();
    }
    // The input is never changed.
    if (std::string(input.getStr(), static_cast<size_t>(input.getLength())) != text) {
        std::fprintf(stderr, "normalizeWhitespace changed its input\n");
        std::abort();
    }
    return 0;
}
