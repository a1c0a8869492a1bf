// Writes the icon files of the benchmark into a directory:
//   large-2cpp.xpm   1024 x 1024, 256 hex colours, 2 characters per pixel
//   large-1cpp.xpm   1024 x 1024, 64 hex colours, 1 character per pixel
//   writers-2cpp.xpm 1024 x 1024, 256 hex colours, 2 characters per pixel, keys of the
//                    writers' alphabet, every pixel drawn afresh
//   writers-1cpp.xpm 1024 x 1024, 92 hex colours, 1 character per pixel, the same
//   huge-2cpp.xpm    4096 x 4096, 256 hex colours, 2 characters per pixel
//   small/NNNN.xpm   2000 icons of 16 x 16 to 48 x 48 with hex and named colours and None
//   small-xbm/NNNN.xbm  400 bitmaps of 8 to 64 pixels a side, written in the two layouts
//                    of real bitmap writers, some with a hot spot
// The content is made from a fixed seed, so every run decodes the same files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Characters of pixel keys: printable, without the double quote and the backslash.
const std::string kKeyCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+@#$%&*=-;:>,<1234";

// The characters that pixmap writers draw keys from, in their order: the printable
// range without the double quote and the backslash, '/' and '*' among them.
const std::string kWritersCharacters =
    " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`'][{}|";

std::string keyFrom(const std::string& alphabet, int index, int charsPerPixel) {
    const int base = int(alphabet.size());
    std::string key;
    for (int i = 0; i < charsPerPixel; ++i) {
        key += alphabet[size_t(index % base)];
        index /= base;
    }
    return key;
}

std::string keyFor(int index, int charsPerPixel) {
    return keyFrom(kKeyCharacters.substr(0, 64), index, charsPerPixel);
}

// Names that every X colour database knows.
const char* const kColourNames[] = {"red",  "green",  "blue",    "yellow", "black", "white",
                                    "gray", "orange", "purple",  "navy",   "gold",  "brown",
                                    "pink", "cyan",   "magenta", "maroon", "khaki", "salmon"};

struct ColourLine {
    std::string key;
    std::string value;
};

// `changeEvery`: a pixel takes a new colour with a chance of 1 in this (1: every pixel).
bool writePixmap(const std::string& path, const std::string& name, int width, int height,
                 const std::vector<ColourLine>& colours, int charsPerPixel, Random& random,
                 uint32_t changeEvery = 8) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "/* XPM */\nstatic char * %s[] = {\n\"%d %d %zu %d\",\n", name.c_str(),
                 width, height, colours.size(), charsPerPixel);
    for (const ColourLine& colour : colours)
        std::fprintf(file, "\"%s c %s\",\n", colour.key.c_str(), colour.value.c_str());
    std::string row;
    for (int y = 0; y < height; ++y) {
        row.assign(1, '"');
        // Runs of equal pixels, as in drawn pictures, with some noise.
        size_t current = random.below(uint32_t(colours.size()));
        for (int x = 0; x < width; ++x) {
            if (random.below(changeEvery) == 0)
                current = random.below(uint32_t(colours.size()));
            row += colours[current].key;
        }
        row += y + 1 < height ? "\",\n" : "\"};\n";
        std::fputs(row.c_str(), file);
    }
    return std::fclose(file) == 0;
}

std::string hexColour(Random& random) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", random.next() & 0xFFFFFF);
    return text;
}

bool writeLarge(const std::string& path, int side, int colourCount, int charsPerPixel,
                Random& random) {
    std::vector<ColourLine> colours;
    for (int i = 0; i < colourCount; ++i)
        colours.push_back({keyFor(i, charsPerPixel), i == 0 ? "None" : hexColour(random)});
    return writePixmap(path, "large", side, side, colours, charsPerPixel, random);
}

bool writeWriters(const std::string& path, int side, int colourCount, int charsPerPixel,
                  Random& random) {
    std::vector<ColourLine> colours;
    for (int i = 0; i < colourCount; ++i)
        colours.push_back({keyFrom(kWritersCharacters, i, charsPerPixel), hexColour(random)});
    return writePixmap(path, "writers", side, side, colours, charsPerPixel, random, 1);
}

bool writeSmall(const std::string& path, Random& random) {
    const int width = 16 + int(random.below(33));
    const int height = 16 + int(random.below(33));
    const int colourCount = 2 + int(random.below(15));
    std::vector<ColourLine> colours;
    for (int i = 0; i < colourCount; ++i) {
        std::string value;
        if (i == 0)
            value = "None";
        else if (random.below(2) == 0)
            value = kColourNames[random.below(sizeof kColourNames / sizeof *kColourNames)];
        else
            value = hexColour(random);
        colours.push_back({keyFor(i, 1), value});
    }
    return writePixmap(path, "icon", width, height, colours, 1, random);
}

// A bitmap drawn as icons are: a few rectangles, filled or outlined, on a clear ground.
std::vector<std::vector<bool>> drawBitmap(int width, int height, Random& random) {
    std::vector<std::vector<bool>> pixels(size_t(height), std::vector<bool>(size_t(width), false));
    const int shapes = 1 + int(random.below(4));
    for (int shape = 0; shape < shapes; ++shape) {
        const int left = int(random.below(uint32_t(width)));
        const int top = int(random.below(uint32_t(height)));
        const int right = left + int(random.below(uint32_t(width - left)));
        const int bottom = top + int(random.below(uint32_t(height - top)));
        const bool filled = random.below(2) == 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (filled || y == top || y == bottom || x == left || x == right)
                    pixels[size_t(y)][size_t(x)] = true;
    }
    return pixels;
}

// The two layouts of "0x%02x, " values that bitmap writers produce: twelve a line after
// three blanks with the closing brace after the last value, or sixteen a line after two
// blanks, each value followed by its comma, and the closing brace on a line of its own.
bool writeBitmap(const std::string& path, int index, Random& random) {
    const int width = 8 + int(random.below(57));
    const int height = random.below(2) == 0 ? width : 8 + int(random.below(57));
    const bool twelveALine = random.below(2) == 0;
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    char name[16];
    std::snprintf(name, sizeof name, "glyph%d", index);
    std::fprintf(file, "#define %s_width %d\n#define %s_height %d\n", name, width, name, height);
    if (random.below(4) == 0)
        std::fprintf(file, "#define %s_x_hot %u\n#define %s_y_hot %u\n", name,
                     random.below(uint32_t(width)), name, random.below(uint32_t(height)));
    std::fprintf(file, "static %schar %s_bits[] = {", random.below(2) == 0 ? "unsigned " : "",
                 name);
    const std::vector<std::vector<bool>> pixels = drawBitmap(width, height, random);
    const int bytesPerRow = (width + 7) / 8;
    const int perLine = twelveALine ? 12 : 16;
    int written = 0;
    const int total = bytesPerRow * height;
    for (int y = 0; y < height; ++y)
        for (int byte = 0; byte < bytesPerRow; ++byte) {
            unsigned value = 0;
            for (int bit = 0; bit < 8 && 8 * byte + bit < width; ++bit)
                if (pixels[size_t(y)][8 * size_t(byte) + size_t(bit)])
                    value |= 1u << bit;
            if (written % perLine == 0)
                std::fputs(twelveALine ? "\n   " : "\n  ", file);
            ++written;
            if (twelveALine)
                std::fprintf(file, written < total ? "0x%02x, " : "0x%02x};\n", value);
            else
                std::fprintf(file, "0x%02x, ", value);
        }
    if (!twelveALine)
        std::fputs("\n};\n", file);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    Random random{20261220};
    bool ok = writeLarge(directory + "/large-2cpp.xpm", 1024, 256, 2, random) &&
              writeLarge(directory + "/large-1cpp.xpm", 1024, 64, 1, random) &&
              writeLarge(directory + "/huge-2cpp.xpm", 4096, 256, 2, random) &&
              writeWriters(directory + "/writers-2cpp.xpm", 1024, 256, 2, random) &&
              writeWriters(directory + "/writers-1cpp.xpm", 1024, 92, 1, random);
    mkdir((directory + "/small").c_str(), 0755);
    for (int i = 0; ok && i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/small/%04d.xpm", i);
        ok = writeSmall(directory + name, random);
    }
    mkdir((directory + "/small-xbm").c_str(), 0755);
    for (int i = 0; ok && i < 400; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/small-xbm/%04d.xbm", i);
        ok = writeBitmap(directory + name, i, random);
    }
    if (!ok) {
        std::perror(directory.c_str());
        return 1;
    }
    return 0;
}
