/*
 * Decodes a PNG with cairo and repacks its 32-bit pixels as three RGB bytes each. On failure the
 * size stays 0 x 0 and error carries cairo's status text.
 */
#include "png_reader.hpp"

#include <cairo.h>

DecodedPng readPngFile(const std::string& path) {
    DecodedPng png;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo hands back an error surface rather than null, so this path destroys it too.
        png.error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return png;
    }
    cairo_surface_flush(surface);
    png.width = cairo_image_surface_get_width(surface);
    png.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    png.rgb.reserve(size_t(png.width) * png.height * 3);
    for (int y = 0; y < png.height; ++y) {
        // Rows start stride bytes apart, which may be more than four times the width.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < png.width; ++x) {
            const uint32_t pixel = row[x];
            // Without an alpha format the top byte of a pixel has no defined value.
            if (hasAlpha && (pixel >> 24) != 0xFF)
                png.allOpaque = false;
            png.rgb.push_back(uint8_t(pixel >> 16));
            png.rgb.push_back(uint8_t(pixel >> 8));
            png.rgb.push_back(uint8_t(pixel));
        }
    }
    cairo_surface_destroy(surface);
    return png;
}
