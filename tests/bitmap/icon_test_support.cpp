/*
 * Decodes icons for the tests and builds the bitmap blocks they start from. decode copies what the
 * holder gives for a path into a plain struct, and colourOfValue runs it on a 1 x 1 pixmap in a
 * scratch directory. The empty block functions share header, whose little-endian fields can be
 * read back with field.
 */
#include "icon_test_support.hpp"
#include "support/byte_sequences.hpp"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace icon_test {

using test_support::bytesOf;

namespace {

void put(Bytes& block, size_t offset, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i)
        block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Fields not set here stay 0, compression included. The two headers fill 54 bytes, so length must
// be at least that.
Bytes header(uint32_t length, uint32_t offset, int32_t width, int32_t height, uint16_t bits) {
    Bytes block(length, 0);
    block[0] = 'B';
    block[1] = 'M';
    put(block, 2, length, 4);
    put(block, 10, offset, 4);
    put(block, 14, 40, 4);
    put(block, 18, static_cast<uint32_t>(width), 4);
    put(block, 22, static_cast<uint32_t>(height), 4);
    put(block, 26, 1, 2);
    put(block, 28, bits, 2);
    return block;
}
} // namespace

Decoded decode(const std::string& path, void* display) {
    using namespace com::dax::mirl;
    uno::Reference<awt::XBitmap> holder;
    // getForm and getMaskOrigin are called on the class itself; raw is valid only while holder
    // keeps its reference.
    auto* raw = new hierarchy::VOVArurevIdorav(display, rtl::OString(path.c_str()));
    holder = raw;
    Decoded d;
    const awt::Size size = holder->getSize();
    d.width = size.Width;
    d.height = size.Height;
    d.image = bytesOf(holder->getDIB());
    d.mask = bytesOf(holder->getMaskDIB());
    d.form = raw->getForm();
    d.origin = raw->getMaskOrigin();
    return d;
}

Colour8 colourOfValue(const std::string& value, void* display) {
    const ScratchDir dir;
    const std::string path =
        dir.write("one.xpm", "/* XPM */\nstatic char *one[] = {\n\"1 1 1 1\",\n\"a c " + value +
                                 "\",\n\"a\"\n};\n");
    const Decoded decoded = decode(path, display);
    if (decoded.width != 1 || decoded.image.size() < 63)
        throw std::runtime_error("the 1 x 1 pixmap for \"" + value + "\" did not decode");
    // The 24-bit block keeps each pixel as blue, green, red from byte 60 on.
    return Colour8{decoded.image[62], decoded.image[61], decoded.image[60]};
}

std::string fixture(const std::string& name) {
    return std::string(TEST_DATA_DIR) + "/icons/" + name;
}

uint32_t field(const Bytes& block, size_t offset, size_t size) {
    uint32_t v = 0;
    // A block too short for the field makes at() throw; size can be 4 at most, as the result has
    // 32 bits.
    for (size_t i = 0; i < size; ++i)
        v |= static_cast<uint32_t>(block.at(offset + i)) << (8 * i);
    return v;
}

Bytes emptyBitmapBlock(int32_t width, int32_t height) {
    // Rows are padded to 32 bits: width 33 takes 8 bytes. The palette ends at byte 62 and the
    // pixels start at 64.
    const uint32_t stride = 4 * static_cast<uint32_t>((width + 31) / 32);
    Bytes b = header(stride * static_cast<uint32_t>(height) + 64, 64, width, height, 1);
    b[58] = b[59] = b[60] = 0xFF;
    return b;
}

Bytes emptyMaskBlock(int32_t width, int32_t height) {
    const uint32_t stride = 4 * static_cast<uint32_t>((width + 31) / 32);
    Bytes b = header(stride * static_cast<uint32_t>(height) + 64, 64, width, height, 1);
    // Entry 0 is white here, the reverse of emptyBitmapBlock, where entry 1 is: cleared bits are
    // light, which readIconPixels takes as transparent.
    b[54] = b[55] = b[56] = 0xFF;
    return b;
}

Bytes emptyImageBlock(int32_t width, int32_t height) {
    const uint32_t stride = (3 * static_cast<uint32_t>(width) + 3) / 4 * 4;
    return header(stride * static_cast<uint32_t>(height) + 60, 60, width, height, 24);
}

void* testDisplay() {
    // Opened once and shared by later calls; a null result is kept too, whether DISPLAY is unset
    // or empty or the connection fails.
    static Display* display = [] {
        const char* name = std::getenv("DISPLAY");
        return name && *name ? XOpenDisplay(name) : nullptr;
    }();
    return display;
}

} // namespace icon_test
