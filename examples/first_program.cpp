// A first program: decodes an icon without an X display and prints its size, then prints
// the first line of a text file. The API reference's main page shows this file.
//
//   example_first_program ICON TEXT_FILE
#include <hierarchy/bitmap/bitmap_holder.hpp>
#include <hierarchy/streams/file_in_stream.hpp>

#include <cstdio>

using namespace com::dax::mirl;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON TEXT_FILE\n", argv[0]);
        return 2;
    }
    // Objects are made with new and held through a counted reference: the last reference
    // to go destroys the object. Without a display (nullptr) colour names are resolved
    // from the built-in table; an icon that cannot be read is 0 x 0.
    uno::Reference<awt::XBitmap> icon(new hierarchy::VOVArurevIdorav(nullptr, argv[1]));
    const awt::Size size = icon->getSize();
    std::printf("%s: %d x %d pixels, image block of %d bytes\n", argv[1],
                static_cast<int>(size.Width), static_cast<int>(size.Height),
                static_cast<int>(icon->getDIB().getLength()));

    // A line holds its bytes and then one 0 byte; an empty sequence means no more lines.
    uno::Reference<hierarchy::XLineInputStream> lines(new hierarchy::FileInStream(argv[2]));
    const uno::Sequence<int8_t> line = lines->readLine();
    if (line.getLength() > 0)
        std::printf("%s begins: %s\n", argv[2], reinterpret_cast<const char*>(line.data()));
    return size.Width > 0 && line.getLength() > 0 ? 0 : 1;
}
