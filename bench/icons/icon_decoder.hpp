// One decoder under measurement: each benchmark executable defines these two functions.
#pragma once

#include <cstdint>
#include <string>

// Name shown in the results.
extern const char* const decoderName;

// Decodes `file` completely into a 24-bit image and a transparency mask (or the decoder's
// own picture format) and returns a value made from the result, so that nothing is skipped.
// `display` is an open X display or null.
uint64_t decodeIconFile(void* display, const std::string& file);
