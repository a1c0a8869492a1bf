/*
 * Encodes the whole PNG in memory with libpng's simplified API before anything is written, so a
 * failed encoding leaves the output path untouched.
 */
#include "icon_png.hpp"

#include "block_output.hpp"

#include <png.h>

#include <cstring>
#include <new>

namespace hierarchy_icon {

std::string iconPngBytes(const com::dax::mirl::hierarchy::IconPixels& pixels) {
    png_image image;
    // libpng requires the fields not set below to be zero, the opaque pointer among them.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width);
    image.height = png_uint_32(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // First the size the file needs, then the file itself.
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only store the needed size; row stride 0 means packed rows of
    // width * 4 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr))
        throw std::bad_alloc();
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.rgba.data(), 0, nullptr))
        throw std::bad_alloc();
    // The second call sets `size` to the bytes really written, so anything beyond them is cut off.
    bytes.resize(size);
    return bytes;
}

void writeIconPng(const com::dax::mirl::hierarchy::IconPixels& pixels, const std::string& path,
                  std::ostream& standardOutput) {
    const std::string bytes = iconPngBytes(pixels);
    writeBytes(bytes.data(), bytes.size(), path, standardOutput);
}

} // namespace hierarchy_icon
