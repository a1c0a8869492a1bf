// The decoders under measurement. Each decodes `file` completely into a 24-bit image and
// a transparency mask (or the decoder's own picture format) and returns a value made
// from the result, so that nothing is skipped; 0 when the file could not be decoded.
// `display` is an open X display or null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

uint64_t decodeWithHierarchy(void* display, const std::string& file);
uint64_t decodeWithLibXpm(void* display, const std::string& file);
uint64_t decodeWithGdkPixbuf(const std::string& file);
// The least any pixmap decoder does: read the file once and write every output pixel.
uint64_t decodeAtLimit(const std::string& file);
// The least any decoder of a real pixmap does: read the whole file and make its two
// zeroed blocks, without decoding a colour or a pixel.
uint64_t readAtLimit(const std::string& file);
// The same, after the look at the file that the library takes (see file_look.hpp).
uint64_t readLookedAtLimit(const std::string& file);

// X bitmaps: the peer, libX11's XReadBitmapFileData with the block built from its data,
// and the least any bitmap decoder does.
uint64_t decodeWithLibX11(const std::string& file);
uint64_t decodeBitmapAtLimit(const std::string& file);
uint64_t decodeLookedBitmapAtLimit(const std::string& file);

// The 1-bit image block of a bitmap as the library and as the peer make it (empty when
// the file could not be decoded), to check that both do the same work.
std::vector<uint8_t> bitmapBlockWithHierarchy(const std::string& file);
std::vector<uint8_t> bitmapBlockWithLibX11(const std::string& file);
