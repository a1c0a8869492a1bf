/*
 * Writes a picture with libpng. writePngFile copies the colours into a packed buffer, sets up one
 * pointer per row and opens the file, and encode then drives libpng over those rows. On an error
 * libpng calls raisePngError, which stores the text and jumps back into encode. A file that was
 * opened but not completed is removed.
 */
#include "png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hierarchy_icon {
namespace {

// libpng requires that an error handler does not return, hence the jump. The error pointer is the
// std::string given to png_create_write_struct, which lives in writePngFile.
void raisePngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message ? message : "PNG encoder error";
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Encodes the rows; kept apart from the caller so that no object with a destructor lives
// in the frame that longjmp leaves.
bool encode(FILE* file, const RgbaImage& picture, std::vector<png_bytep>& rows,
            std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, raisePngError, ignorePngWarning);
    if (!png) {
        error = "cannot create the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "cannot create the PNG encoder";
        return false;
    }
    // setjmp returns 0 on the first pass, and an error in a libpng call below brings control back
    // here with 1. It must come before those calls. Neither png nor info changes between here and
    // the jump, so both can still be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string writePngFile(const std::string& path, const RgbaImage& picture) {
    // Must come before the sizes are converted to size_t, where a negative side would become a
    // huge one.
    if (picture.width <= 0 || picture.height <= 0)
        return "picture has no pixels";
    std::vector<uint8_t> rgb(size_t(picture.width) * picture.height * 3);
    // Pixel 2 fills bytes 6, 7 and 8. The loop is bounded by picture.pixels, which must therefore
    // hold no more than width * height entries.
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        rgb[3 * i] = picture.pixels[i].red;
        rgb[3 * i + 1] = picture.pixels[i].green;
        rgb[3 * i + 2] = picture.pixels[i].blue;
    }
    std::vector<png_bytep> rows(size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[size_t(y)] = rgb.data() + size_t(y) * picture.width * 3;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::strerror(errno);
    std::string error;
    bool written = encode(file, picture, rows, error);
    // The flush and the close run whatever encode returned, but their errors count only when
    // nothing failed before, so the first reason is the one reported.
    if (std::fflush(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written)
        std::remove(path.c_str());
    return written ? std::string() : error;
}

} // namespace hierarchy_icon
