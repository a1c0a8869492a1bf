// Decodes an icon with the colours of an X display and draws it in the terminal: '#' for
// a dark pixel, '+' for a light one, ' ' where the mask makes it transparent. The image
// and the mask come as BMP file images, read here as any BMP reader reads them. The
// program's own Xlib calls take the library's X11 mutex.
//
//   example_icon_on_display ICON
//
// Exits with 77 when no display can be opened (DISPLAY unset or no server).
#include <hierarchy/bitmap/bitmap_holder.hpp>
#include <hierarchy/process/x11_mutex.hpp>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>

using namespace com::dax::mirl;

namespace {

// A BMP file image: its headers' fields, little-endian, and its rows, stored bottom-up
// and padded to 4 bytes.
class BmpImage {
public:
    explicit BmpImage(const uno::Sequence<int8_t>& bytes) : m_bytes(bytes) {}
    bool valid() const { return m_bytes.size() >= 54 && field(0, 2) == 0x4D42; } // "BM"
    int width() const { return static_cast<int>(field(18, 4)); }
    int height() const { return static_cast<int>(field(22, 4)); }
    // Blue, green and red of a pixel: from the row itself (24 bits per pixel) or from the
    // palette after the information header (1 bit per pixel).
    const uint8_t* colour(int x, int y) const {
        const uint32_t bits = field(28, 2);
        const uint32_t stride = (static_cast<uint32_t>(width()) * bits + 31) / 32 * 4;
        const uint8_t* row =
            data() + field(10, 4) + size_t{stride} * static_cast<uint32_t>(height() - 1 - y);
        if (bits == 24)
            return row + 3 * static_cast<size_t>(x);
        const int index = (row[x / 8] >> (7 - x % 8)) & 1;
        return data() + 14 + field(14, 4) + 4 * static_cast<size_t>(index);
    }

private:
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
    uint32_t field(size_t offset, size_t size) const {
        uint32_t value = 0;
        for (size_t i = size; i-- > 0;)
            value = value << 8 | data()[offset + i];
        return value;
    }
    uno::Sequence<int8_t> m_bytes; // shares the holder's buffer; nothing is copied
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ICON\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (DISPLAY is \"%s\")\n", XDisplayName(nullptr));
        return 77;
    }
    {
        // Other code that calls Xlib on a display the library also uses takes this mutex
        // around each call, as the library does.
        osl::MutexGuard guard(x11protector::getX11Mutex());
        XColor gold;
        if (XParseColor(display, DefaultColormap(display, DefaultScreen(display)), "gold", &gold))
            std::printf("display %s: \"gold\" is #%02X%02X%02X\n", DisplayString(display),
                        gold.red >> 8, gold.green >> 8, gold.blue >> 8);
    }

    int status = 1;
    {
        // Colour names in the icon are resolved through the display.
        const uno::Reference<awt::XBitmap> icon(new hierarchy::VOVArurevIdorav(display, argv[1]));
        const BmpImage image(icon->getDIB());
        const BmpImage mask(icon->getMaskDIB());
        if (image.valid()) {
            std::printf("%s: %d x %d%s\n", argv[1], image.width(), image.height(),
                        mask.valid() ? "" : ", no mask");
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // A mask read from a mask file has that file's size, which may differ.
                    const bool inMask = mask.valid() && x < mask.width() && y < mask.height();
                    const uint8_t* m = inMask ? mask.colour(x, y) : nullptr;
                    const bool clear = m && (m[0] | m[1] | m[2]); // white: clear, black: opaque
                    const uint8_t* c = image.colour(x, y);
                    const int light = (c[2] * 299 + c[1] * 587 + c[0] * 114) / 1000;
                    std::putchar(clear ? ' ' : light < 128 ? '#' : '+');
                }
                std::putchar('\n');
            }
            status = 0;
        } else {
            std::fprintf(stderr, "%s: not decoded\n", argv[1]);
        }
    } // the holder is released before the connection it used goes
    XCloseDisplay(display);
    return status;
}
