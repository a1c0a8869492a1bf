#include "png_reader.hpp"

#include <png.h>

#include <cstdio>

namespace {

void raiseReadError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void ignoreReadWarning(png_structp, png_const_charp) {}

// Decodes into `result`; no object with a destructor is created in this frame after setjmp.
bool decode(FILE* file, DecodedPng& result, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &result.error, raiseReadError,
                                             ignoreReadWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        result.error = "cannot create the PNG decoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    result.width = int(png_get_image_width(png, info));
    result.height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(result.width) * 3)
        png_error(png, "unexpected row size");
    result.rgb.resize(size_t(result.width) * result.height * 3);
    rows.resize(size_t(result.height));
    for (int y = 0; y < result.height; ++y)
        rows[size_t(y)] = result.rgb.data() + size_t(y) * result.width * 3;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

DecodedPng readPngFile(const std::string& path) {
    DecodedPng result;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = "cannot open " + path;
        return result;
    }
    std::vector<png_bytep> rows;
    if (!decode(file, result, rows)) {
        result.width = result.height = 0;
        result.rgb.clear();
    }
    std::fclose(file);
    return result;
}
