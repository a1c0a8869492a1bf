#include "hierarchy/bitmap/detail/icon_numbers.hpp"

#include <limits>

namespace com::dax::mirl::hierarchy::detail {

namespace {

// Skips blanks and an optional sign from `i` on, as the scanf conversions do. Returns the
// index of the first digit, or text.size() when no digit follows.
size_t firstDigit(std::string_view text, size_t i, bool& negative) {
    while (i < text.size() && isAsciiSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9' ? i : text.size();
}

// Reads one signed decimal number at `pos`, moving `pos` past it.
DecimalNumber readOne(std::string_view text, size_t& pos) {
    DecimalNumber result;
    bool negative = false;
    size_t i = firstDigit(text, pos, negative);
    if (i == text.size())
        return result;
    // Accumulates the magnitude as a negative value, whose range includes the minimum.
    constexpr int64_t minimum = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (!result.outOfRange && (value < minimum / 10 || value * 10 < minimum + digit))
            result.outOfRange = true;
        if (!result.outOfRange)
            value = value * 10 - digit;
    }
    if (!negative && !result.outOfRange) {
        if (value == minimum)
            result.outOfRange = true;
        else
            value = -value;
    }
    result.read = true;
    result.value = result.outOfRange ? 0 : value;
    pos = i;
    return result;
}

} // namespace

NumberRun readDecimalNumbers(std::string_view text, int wanted) {
    NumberRun run;
    size_t pos = 0;
    for (int n = 0; n < wanted && n < 4; ++n) {
        const DecimalNumber number = readOne(text, pos);
        if (!number.read)
            break;
        run.values[run.count++] = number.value;
        run.outOfRange = run.outOfRange || number.outOfRange;
    }
    return run;
}

DecimalNumber readDecimalNumber(std::string_view text) {
    size_t pos = 0;
    return readOne(text, pos);
}

BitmapValue readBitmapValue(std::string_view text) {
    const char* at = text.data();
    return readBitmapValueAt(at, at + text.size());
}

} // namespace com::dax::mirl::hierarchy::detail
