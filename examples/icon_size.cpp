// Decodes icon files (XPM, XBM, or a ".pm" pixmap with its "_m.bm" mask) and prints the
// size of each with the length of its image and mask blocks. Colour names are resolved
// through the X display when one can be opened, and from the built-in table otherwise.
//
//   example_icon_size ICON...
#include <hierarchy/bitmap/bitmap_holder.hpp>

#include <X11/Xlib.h>

#include <cstdio>

using namespace com::dax::mirl;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ICON...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr); // may be null: no server
    int undecoded = 0;
    for (int i = 1; i < argc; ++i) {
        // The holder decodes in its constructor and never raises; an icon it cannot read
        // is 0 x 0 with empty blocks.
        uno::Reference<awt::XBitmap> icon(new hierarchy::VOVArurevIdorav(display, argv[i]));
        const awt::Size size = icon->getSize();
        std::printf("%s: %d x %d, image %d bytes, mask %d bytes\n", argv[i],
                    static_cast<int>(size.Width), static_cast<int>(size.Height),
                    static_cast<int>(icon->getDIB().getLength()),
                    static_cast<int>(icon->getMaskDIB().getLength()));
        if (size.Width == 0 || size.Height == 0)
            ++undecoded;
    }
    // Every holder is released above, before the connection it used goes.
    if (display)
        XCloseDisplay(display);
    return undecoded == 0 ? 0 : 1;
}
