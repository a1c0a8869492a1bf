// A picture in memory: rows top-down, four bytes per pixel (red, green, blue, alpha).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hierarchy_icon {

struct Rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Rgba& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // width * height, row by row from the top

    RgbaImage() = default;
    RgbaImage(int w, int h, Rgba fill = {})
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

} // namespace hierarchy_icon
