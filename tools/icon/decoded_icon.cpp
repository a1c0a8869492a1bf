#include "decoded_icon.hpp"

#include "decode_reason.hpp"
#include "dib_block_reader.hpp"
#include "icon_input.hpp"
#include "icon_picture.hpp"

#include <limits>

namespace hierarchy_icon {
namespace {

namespace hier = com::dax::mirl::hierarchy;
namespace uno = com::dax::mirl::uno;
namespace awt = com::dax::mirl::awt;

// Whether the mask block makes a pixel of the icon transparent. The block is only looked
// through, so it is not held to the size limit of the pictures; a block that cannot be read
// makes nothing transparent, as in the pictures.
bool isTransparent(const uno::Sequence<int8_t>& mask, int32_t width, int32_t height) {
    if (!mask.hasElements())
        return false;
    std::string error;
    const DibBlock block =
        DibBlock::read(reinterpret_cast<const uint8_t*>(mask.getConstArray()),
                       size_t(mask.getLength()), error, std::numeric_limits<int64_t>::max());
    return hasTransparentPixel(block, width, height);
}

} // namespace

DecodedIcon unreachableIcon(const std::string& name, const std::string& reason) {
    DecodedIcon icon;
    icon.summary.file = name;
    icon.summary.reason = reason;
    return icon;
}

DecodedIcon decodeIcon(void* display, const std::string& name) {
    const IconInput input = IconInput::open(name);
    if (!input.problem().empty())
        return unreachableIcon(name, input.problem());
    DecodedIcon icon;
    auto* holder = new hier::VOVArurevIdorav(display, rtl::OString(input.libraryPath().c_str()));
    uno::Reference<awt::XBitmap> bitmap(holder);
    const awt::Size size = bitmap->getSize();
    icon.image = bitmap->getDIB();
    icon.mask = bitmap->getMaskDIB();
    IconSummary& summary = icon.summary;
    summary.file = name;
    summary.form = holder->getForm();
    summary.width = size.Width;
    summary.height = size.Height;
    summary.imageBytes = icon.image.getLength();
    summary.maskBytes = icon.mask.getLength();
    summary.maskOrigin = holder->getMaskOrigin();
    summary.transparent = isTransparent(icon.mask, summary.width, summary.height);
    if (!icon.recognised())
        summary.reason = notRecognisedReason(input);
    return icon;
}

} // namespace hierarchy_icon
