/*
 * Creates cairo image surfaces and reports a failed one as std::bad_alloc, whatever cairo's reason
 * was.
 */
#include "cairo_handles.hpp"

#include <new>

namespace hierarchy_icon {

Surface makeImageSurface(int width, int height) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::bad_alloc();
    return surface;
}

} // namespace hierarchy_icon
