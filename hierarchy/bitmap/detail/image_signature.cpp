/*
 * Compares a file's first bytes with fixed signatures in turn and returns the kind of the first
 * match, trying the looser SVG text test after the binary ones.
 */
#include "hierarchy/bitmap/detail/image_signature.hpp"

namespace com::dax::mirl::hierarchy::detail {

namespace {

using namespace std::string_view_literals;

bool beginsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a head shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool isSvgDocument(std::string_view head) {
    if (beginsWith(head, "\xEF\xBB\xBF"sv))
        head.remove_prefix(3);
    const size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    head.remove_prefix(first);
    return beginsWith(head, "<svg"sv) || beginsWith(head, "<?xml"sv);
}

} // namespace

ImageKind imageKindOf(std::string_view head) {
    if (beginsWith(head, "\x89PNG\r\n\x1A\n"sv))
        return ImageKind::Png;
    if (beginsWith(head, "GIF87a"sv) || beginsWith(head, "GIF89a"sv))
        return ImageKind::Gif;
    if (beginsWith(head, "\xFF\xD8\xFF"sv))
        return ImageKind::Jpeg;
    if (beginsWith(head, "BM"sv))
        return ImageKind::Bmp;
    // The sv suffix keeps the NUL bytes: as a plain C string this signature would be empty and
    // match every head.
    if (beginsWith(head, "\0\0\1\0"sv) || beginsWith(head, "\0\0\2\0"sv))
        return ImageKind::Ico;
    if (beginsWith(head, "II*\0"sv) || beginsWith(head, "MM\0*"sv))
        return ImageKind::Tiff;
    if (isSvgDocument(head))
        return ImageKind::Svg;
    return ImageKind::Unknown;
}

} // namespace com::dax::mirl::hierarchy::detail
