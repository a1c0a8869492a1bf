#include "preview_renderer.hpp"

#include <algorithm>

namespace hierarchy_icon {

int previewScaleFor(int width, int height) {
    const int shorter = std::max(1, std::min(width, height));
    const int longer = std::max(1, std::max(width, height));
    int scale = (PreviewScale::minimumSide + shorter - 1) / shorter;
    if (int64_t(longer) * scale > PreviewScale::maximumSide)
        scale = PreviewScale::maximumSide / longer;
    return std::max(1, scale);
}

Rgba checkerboardAt(int x, int y) {
    const bool light = ((x / 8) + (y / 8)) % 2 == 0;
    const uint8_t grey = light ? 0xCC : 0x99;
    return Rgba{grey, grey, grey, 255};
}

RgbaImage renderPreview(const RgbaImage& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        RgbaImage board(PreviewScale::minimumSide, PreviewScale::minimumSide);
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x)
                board.at(x, y) = checkerboardAt(x, y);
        return board;
    }
    const int scale = previewScaleFor(picture.width, picture.height);
    RgbaImage preview(picture.width * scale, picture.height * scale);
    for (int y = 0; y < preview.height; ++y) {
        for (int x = 0; x < preview.width; ++x) {
            const Rgba& source = picture.at(x / scale, y / scale);
            preview.at(x, y) = source.alpha >= 128
                                   ? Rgba{source.red, source.green, source.blue, 255}
                                   : checkerboardAt(x, y);
        }
    }
    return preview;
}

} // namespace hierarchy_icon
