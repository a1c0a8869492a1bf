// Byte sequences of the component runtime made from test bytes, and read back as strings
// or byte vectors, embedded zero bytes included.
#pragma once

#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

com::dax::mirl::uno::Sequence<int8_t> sequenceOf(const std::string& bytes);
com::dax::mirl::uno::Sequence<int8_t> sequenceOf(const std::vector<uint8_t>& bytes);

std::string stringOf(const com::dax::mirl::uno::Sequence<int8_t>& sequence);
std::vector<uint8_t> bytesOf(const com::dax::mirl::uno::Sequence<int8_t>& sequence);

// The text of a line as readLine gives it, without the 0 byte that ends it; empty for the
// empty result.
std::string lineOf(const com::dax::mirl::uno::Sequence<int8_t>& line);

} // namespace test_support
