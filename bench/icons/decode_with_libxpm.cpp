// libXpm as a peer: XpmReadFileToXpmImage, then XParseColor for every colour, and the same
// 24-bit bottom-up image and 1-bit mask that the library builds.
#include "icon_decoder.hpp"

#include <X11/Xlib.h>
#include <X11/xpm.h>

#include <strings.h>

#include <vector>

// Needs an open display, because the default colormap is taken from it. Returns 0 only when libXpm
// cannot read the file, since the block sizes alone make every other sum positive.
uint64_t decodeWithLibXpm(void* displayPointer, const std::string& file) {
    Display* display = static_cast<Display*>(displayPointer);
    XpmImage image;
    XpmInfo info;
    if (XpmReadFileToXpmImage(const_cast<char*>(file.c_str()), &image, &info) != XpmSuccess)
        return 0;
    const unsigned width = image.width, height = image.height;
    // Three bytes a colour in stored order: blue, green, red. A colour that XParseColor rejects
    // keeps its zeros and is painted black, not made transparent.
    std::vector<uint8_t> colours(size_t(image.ncolors) * 3, 0);
    std::vector<bool> transparent(image.ncolors, false);
    const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    for (unsigned i = 0; i < image.ncolors; ++i) {
        const char* value = image.colorTable[i].c_color;
        if (!value || strcasecmp(value, "none") == 0) {
            transparent[i] = true;
            continue;
        }
        XColor colour{};
        if (XParseColor(display, colormap, value, &colour)) {
            // XColor channels have 16 bits; the top byte is kept, so 0xFFFF becomes 0xFF.
            colours[3 * i] = uint8_t(colour.blue >> 8);
            colours[3 * i + 1] = uint8_t(colour.green >> 8);
            colours[3 * i + 2] = uint8_t(colour.red >> 8);
        }
    }
    // Rows are padded to 4 bytes: a width of 17 gives 52 for the image (51 used) and 4 for the
    // mask (3 used).
    const size_t stride = (3 * size_t(width) + 3) & ~size_t(3);
    const size_t maskStride = ((size_t(width) + 31) / 8) & ~size_t(3);
    std::vector<uint8_t> block(60 + stride * height, 0);
    std::vector<uint8_t> mask(64 + maskStride * height, 0);
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* row = block.data() + 60 + stride * (height - 1 - y);
        uint8_t* maskRow = mask.data() + 64 + maskStride * (height - 1 - y);
        const unsigned* pixels = image.data + size_t(y) * width;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned index = pixels[x];
            // Skipped pixels stay zero in both blocks, so a clear mask bit marks them as
            // unpainted.
            if (index >= image.ncolors || transparent[index])
                continue;
            row[3 * x] = colours[3 * index];
            row[3 * x + 1] = colours[3 * index + 1];
            row[3 * x + 2] = colours[3 * index + 2];
            // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
            maskRow[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    XpmFreeXpmImage(&image);
    XpmFreeXpmInfo(&info);
    return block.size() + mask.size() + block[block.size() / 2] + block.back();
}
