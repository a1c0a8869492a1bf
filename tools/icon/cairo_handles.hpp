// Owners of cairo's surfaces and drawing contexts, released when they go away.
#pragma once

#include <cairo.h>

#include <memory>

namespace hierarchy_icon {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A new image surface of 32-bit pixels with alpha, all transparent. Throws std::bad_alloc
// when cairo cannot make it.
Surface makeImageSurface(int width, int height);

inline int surfaceWidth(cairo_surface_t* surface) {
    return cairo_image_surface_get_width(surface);
}
inline int surfaceHeight(cairo_surface_t* surface) {
    return cairo_image_surface_get_height(surface);
}

} // namespace hierarchy_icon
