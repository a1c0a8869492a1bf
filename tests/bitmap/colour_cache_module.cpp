// A module that links the library, for the test that loads and unloads the library while
// X displays stay open: it decodes one pixmap and reports the length of its image block.
#include "hierarchy/bitmap/bitmap_holder.hpp"

extern "C" __attribute__((visibility("default"))) int decodedImageLength(void* display,
                                                                         const char* path) {
    using namespace com::dax::mirl;
    uno::Reference<awt::XBitmap> holder =
        new hierarchy::VOVArurevIdorav(display, rtl::OString(path));
    return holder->getDIB().getLength();
}
