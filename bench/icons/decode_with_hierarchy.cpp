// The library's bitmap holder, used as an application uses it.
#include "icon_decoder.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"

// The result is a checksum that callers read as failure when it is 0, which is what an empty image
// with an empty mask gives. `display` may be null.
uint64_t decodeWithHierarchy(void* display, const std::string& file) {
    namespace hier = com::dax::mirl::hierarchy;
    com::dax::mirl::uno::Reference<com::dax::mirl::awt::XBitmap> bitmap(
        new hier::VOVArurevIdorav(display, rtl::OString(file.data(), int32_t(file.size()))));
    const com::dax::mirl::uno::Sequence<int8_t> image = bitmap->getDIB();
    const com::dax::mirl::uno::Sequence<int8_t> mask = bitmap->getMaskDIB();
    uint64_t sum = uint64_t(image.getLength()) + uint64_t(mask.getLength());
    // The bytes are signed in the sequence, so the casts make 0xFF add 255 instead of -1.
    if (image.getLength() > 0)
        sum += uint8_t(image[image.getLength() - 1]) + uint8_t(image[image.getLength() / 2]);
    return sum;
}

// A file without an image gives an empty vector, equal to what the libX11 peer returns on failure,
// so two failures compare as the same block.
std::vector<uint8_t> bitmapBlockWithHierarchy(const std::string& file) {
    namespace hier = com::dax::mirl::hierarchy;
    com::dax::mirl::uno::Reference<com::dax::mirl::awt::XBitmap> bitmap(
        new hier::VOVArurevIdorav(nullptr, rtl::OString(file.data(), int32_t(file.size()))));
    const com::dax::mirl::uno::Sequence<int8_t> image = bitmap->getDIB();
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.getConstArray());
    return std::vector<uint8_t>(bytes, bytes + image.getLength());
}
