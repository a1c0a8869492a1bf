// gdk-pixbuf as a peer: gdk_pixbuf_new_from_file gives an RGBA picture (it needs no display).
#include "icon_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

uint64_t decodeWithGdkPixbuf(const std::string& file) {
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(file.c_str(), &error);
    if (!picture) {
        g_clear_error(&error);
        return 0;
    }
    const guint length = gdk_pixbuf_get_byte_length(picture);
    const guint8* pixels = gdk_pixbuf_read_pixels(picture);
    const uint64_t sum = length + pixels[length / 2] + pixels[length - 1];
    g_object_unref(picture);
    return sum;
}
