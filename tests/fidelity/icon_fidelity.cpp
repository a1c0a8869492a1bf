// Compares the icon holder's blocks with what the X libraries make of the same files on
// one display: libXpm's XpmReadFileToImage for pixmaps (pixel colours from the image on
// the display's visual, transparency from its shape mask) and libX11's XReadBitmapFile
// for bitmaps. Each file is decoded by the holder twice, with the display and without
// one, and compared pixel for pixel with the peer's picture.
//
// Usage: icon_fidelity [-v] PATH...
// Every regular file under each PATH (recursively; a symbolic link to a file counts as a
// file, directories behind links are not entered) that the peers read is counted;
// compressed files are skipped. Prints one line per file that does
// not come out identical, then one summary line per PATH:
//   PATH: pixmaps A/N (display) B/N (no display), bitmaps C/M (display) D/M (no display)
// With -v every file gets a line. The exit status is 0 when every counted file is
// identical both ways, 1 otherwise, 2 on a usage or display error.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "support/byte_sequences.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using test_support::bytesOf;

namespace {

using namespace com::dax::mirl;
using hierarchy::IconForm;
namespace fs = std::filesystem;

// A picture as both sides describe it: per pixel whether it is painted and its colour.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> painted;
    std::vector<uint32_t> rgb; // 0xRRGGBB, only meaningful where painted

    void resize(int w, int h) {
        width = w;
        height = h;
        painted.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        rgb.assign(painted.size(), 0);
    }
    size_t at(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
};

struct HolderResult {
    IconForm form = IconForm::NotRecognised;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> image;
    std::vector<uint8_t> mask;
};

HolderResult decodeWithHolder(const std::string& path, Display* display) {
    auto* raw = new hierarchy::VOVArurevIdorav(display, rtl::OString(path.c_str()));
    uno::Reference<awt::XBitmap> holder(raw);
    HolderResult result;
    result.form = raw->getForm();
    const awt::Size size = holder->getSize();
    result.width = size.Width;
    result.height = size.Height;
    result.image = bytesOf(holder->getDIB());
    result.mask = bytesOf(holder->getMaskDIB());
    return result;
}

size_t oneBitStride(int width) {
    return (static_cast<size_t>(width) + 31) / 32 * 4;
}

bool oneBitAt(const std::vector<uint8_t>& block, int width, int height, int x, int y) {
    const size_t row = static_cast<size_t>(height - 1 - y);
    return (block[64 + row * oneBitStride(width) + static_cast<size_t>(x) / 8] &
            (0x80u >> (x % 8))) != 0;
}

// The holder's pixmap blocks as a picture; an explanation when they do not make one.
std::optional<Picture> pixmapPicture(const HolderResult& ours, std::string& why) {
    if (ours.form != IconForm::Xpm && ours.form != IconForm::Xpm2) {
        why = "not recognised as a pixmap";
        return std::nullopt;
    }
    const size_t stride = (3 * static_cast<size_t>(ours.width) + 3) / 4 * 4;
    const size_t height = static_cast<size_t>(ours.height);
    if (ours.image.size() != stride * height + 60 ||
        ours.mask.size() != oneBitStride(ours.width) * height + 64) {
        why = "blocks of the wrong length";
        return std::nullopt;
    }
    Picture picture;
    picture.resize(ours.width, ours.height);
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            const size_t i = picture.at(x, y);
            picture.painted[i] = oneBitAt(ours.mask, ours.width, ours.height, x, y);
            const uint8_t* p = &ours.image[60 + (height - 1 - static_cast<size_t>(y)) * stride +
                                           3 * static_cast<size_t>(x)];
            picture.rgb[i] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
    return picture;
}

// The holder's bitmap block as a picture: painted where the file's bit is set.
std::optional<Picture> bitmapPicture(const HolderResult& ours, std::string& why) {
    if (ours.form != IconForm::Xbm) {
        why = "not recognised as a bitmap";
        return std::nullopt;
    }
    if (ours.image.size() != oneBitStride(ours.width) * static_cast<size_t>(ours.height) + 64) {
        why = "block of the wrong length";
        return std::nullopt;
    }
    Picture picture;
    picture.resize(ours.width, ours.height);
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x)
            picture.painted[picture.at(x, y)] =
                !oneBitAt(ours.image, ours.width, ours.height, x, y);
    return picture;
}

int lowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// An 8-bit component of a pixel of a true-colour image.
uint32_t component(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> lowestBit(mask);
    const unsigned long top = mask >> lowestBit(mask);
    return top == 255 ? static_cast<uint32_t>(value)
                      : static_cast<uint32_t>((value * 255 + top / 2) / top);
}

// libXpm's picture of a file, with the status it reported; nothing when it reads none.
std::optional<Picture> peerPixmap(Display* display, const std::string& path, int& status) {
    XImage* image = nullptr;
    XImage* shape = nullptr;
    XpmAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    status = XpmReadFileToImage(display, path.c_str(), &image, &shape, &attributes);
    if (status < 0 || !image)
        return std::nullopt;
    Picture picture;
    picture.resize(image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const size_t i = picture.at(x, y);
            picture.painted[i] = !shape || XGetPixel(shape, x, y) != 0;
            picture.rgb[i] = component(pixel, image->red_mask) << 16 |
                             component(pixel, image->green_mask) << 8 |
                             component(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    if (shape)
        XDestroyImage(shape);
    XpmFreeAttributes(&attributes);
    return picture;
}

// libX11's picture of a bitmap file; nothing when it reads none.
std::optional<Picture> peerBitmap(Display* display, const std::string& path) {
    unsigned width = 0, height = 0;
    int xHot = 0, yHot = 0;
    Pixmap pixmap = 0;
    if (XReadBitmapFile(display, DefaultRootWindow(display), path.c_str(), &width, &height, &pixmap,
                        &xHot, &yHot) != BitmapSuccess)
        return std::nullopt;
    XImage* image = XGetImage(display, pixmap, 0, 0, width, height, 1, XYPixmap);
    XFreePixmap(display, pixmap);
    if (!image)
        return std::nullopt;
    Picture picture;
    picture.resize(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.painted[picture.at(x, y)] = XGetPixel(image, x, y) != 0;
    XDestroyImage(image);
    return picture;
}

// Empty when the pictures agree, else the first difference.
std::string difference(const Picture& peer, const Picture& ours, bool colours) {
    if (peer.width != ours.width || peer.height != ours.height)
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) +
               ", peer " + std::to_string(peer.width) + "x" + std::to_string(peer.height);
    size_t differing = 0;
    std::string first;
    for (int y = 0; y < peer.height; ++y)
        for (int x = 0; x < peer.width; ++x) {
            const size_t i = peer.at(x, y);
            std::string what;
            if (peer.painted[i] != ours.painted[i]) {
                what = peer.painted[i] ? "unpainted, peer painted" : "painted, peer unpainted";
            } else if (colours && peer.painted[i] && peer.rgb[i] != ours.rgb[i]) {
                char text[64];
                std::snprintf(text, sizeof text, "#%06x, peer #%06x",
                              static_cast<unsigned>(ours.rgb[i]),
                              static_cast<unsigned>(peer.rgb[i]));
                what = text;
            }
            if (what.empty())
                continue;
            if (differing++ == 0)
                first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " " + what;
        }
    if (!differing)
        return {};
    return std::to_string(differing) + " pixels differ, first " + first;
}

bool isCompressed(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".gz" || extension == ".Z" || extension == ".bz2" || extension == ".xz";
}

// The pre-quoted pixmap form: "#define name_format 1" among the definitions.
bool isOldPixmapForm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 0; n < 20 && std::getline(in, line); ++n)
        if (line.find("#define") != std::string::npos && line.find("_format") != std::string::npos)
            return true;
    return false;
}

struct Tally {
    int pixmaps = 0;
    int pixmapsSame[2] = {};
    int bitmaps = 0;
    int bitmapsSame[2] = {};
    int oldForm = 0;
};

const char* const kModeNames[2] = {"display", "no display"};

void compareFile(Display* display, const std::string& path, bool verbose, Tally& tally) {
    int status = 0;
    std::optional<Picture> peer = peerPixmap(display, path, status);
    const bool pixmap = peer.has_value();
    if (!pixmap) {
        peer = peerBitmap(display, path);
        if (!peer)
            return;
    }
    if (pixmap && isOldPixmapForm(path)) {
        ++tally.oldForm;
        std::cout << "old-form  pixmap " << path << "\n";
        return;
    }
    (pixmap ? tally.pixmaps : tally.bitmaps)++;
    std::string lines;
    for (int mode = 0; mode < 2; ++mode) {
        const HolderResult result = decodeWithHolder(path, mode == 0 ? display : nullptr);
        std::string why;
        const std::optional<Picture> ours =
            pixmap ? pixmapPicture(result, why) : bitmapPicture(result, why);
        if (ours)
            why = difference(*peer, *ours, pixmap);
        if (why.empty()) {
            (pixmap ? tally.pixmapsSame : tally.bitmapsSame)[mode]++;
            continue;
        }
        lines += std::string("differs   ") + (pixmap ? "pixmap " : "bitmap ") + path + " (" +
                 kModeNames[mode] + "): " + why +
                 (pixmap && status != XpmSuccess ? " [peer status " + std::to_string(status) + "]"
                                                 : "") +
                 "\n";
    }
    if (!lines.empty())
        std::cout << lines;
    else if (verbose)
        std::cout << "identical " << (pixmap ? "pixmap " : "bitmap ") << path << "\n";
}

// Ignores X protocol errors (a bitmap larger than the server takes, say); the peer's
// result for that file is then whatever the call returned.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
        else
            roots.emplace_back(argv[i]);
    }
    if (roots.empty()) {
        std::cerr << "usage: icon_fidelity [-v] PATH...\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "icon_fidelity: cannot open the display\n";
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    bool allSame = true;
    for (const std::string& root : roots) {
        Tally tally;
        std::vector<std::string> files;
        std::error_code error;
        if (fs::is_regular_file(fs::symlink_status(root, error))) {
            files.push_back(root);
        } else {
            for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error) && !isCompressed(it->path()))
                    files.push_back(it->path().string());
        }
        if (error)
            std::cerr << "icon_fidelity: " << root << ": " << error.message() << "\n";
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            compareFile(display, file, verbose, tally);
        std::cout << root << ": pixmaps " << tally.pixmapsSame[0] << "/" << tally.pixmaps
                  << " (display) " << tally.pixmapsSame[1] << "/" << tally.pixmaps
                  << " (no display), bitmaps " << tally.bitmapsSame[0] << "/" << tally.bitmaps
                  << " (display) " << tally.bitmapsSame[1] << "/" << tally.bitmaps
                  << " (no display)";
        if (tally.oldForm)
            std::cout << ", " << tally.oldForm << " pixmaps of the old #define form not counted";
        std::cout << "\n";
        allSame = allSame && tally.pixmapsSame[0] == tally.pixmaps &&
                  tally.pixmapsSame[1] == tally.pixmaps && tally.bitmapsSame[0] == tally.bitmaps &&
                  tally.bitmapsSame[1] == tally.bitmaps;
    }
    XCloseDisplay(display);
    return allSame ? 0 : 1;
}
