/*
 * Converts between test bytes and runtime sequences by pointer and length, not by a terminator, so
 * zero bytes inside the data survive in both directions. Lengths are narrowed to int32_t on the
 * way in, so the input must fit that range.
 */
#include "support/byte_sequences.hpp"

namespace test_support {

using com::dax::mirl::uno::Sequence;

Sequence<int8_t> sequenceOf(const std::string& bytes) {
    return Sequence<int8_t>(reinterpret_cast<const int8_t*>(bytes.data()),
                            static_cast<int32_t>(bytes.size()));
}

Sequence<int8_t> sequenceOf(const std::vector<uint8_t>& bytes) {
    return Sequence<int8_t>(reinterpret_cast<const int8_t*>(bytes.data()),
                            static_cast<int32_t>(bytes.size()));
}

std::string stringOf(const Sequence<int8_t>& sequence) {
    return std::string(reinterpret_cast<const char*>(sequence.getConstArray()),
                       static_cast<size_t>(sequence.getLength()));
}

std::vector<uint8_t> bytesOf(const Sequence<int8_t>& sequence) {
    const auto* begin = reinterpret_cast<const uint8_t*>(sequence.getConstArray());
    return std::vector<uint8_t>(begin, begin + sequence.getLength());
}

std::string lineOf(const Sequence<int8_t>& line) {
    // An empty sequence has no closing 0 byte to drop, and a length of -1 cast to size_t would ask
    // for a huge string.
    if (line.getLength() == 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(line.getConstArray()),
                       static_cast<size_t>(line.getLength() - 1));
}

} // namespace test_support
