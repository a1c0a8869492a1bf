// Reads a PNG file back into RGB pixels, so that tests can check what the tool wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes per pixel, rows from the top
    std::string error;        // empty when the file decoded
    bool allOpaque = true;    // no pixel with alpha below 255

    // The pixel as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

DecodedPng readPngFile(const std::string& path);
