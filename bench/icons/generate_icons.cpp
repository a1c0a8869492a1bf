// Writes the icon files of the benchmark into a directory:
//   large-2cpp.xpm   1024 x 1024, 256 hex colours, 2 characters per pixel
//   large-1cpp.xpm   1024 x 1024, 64 hex colours, 1 character per pixel
//   writers-2cpp.xpm 1024 x 1024, 256 hex colours, 2 characters per pixel, keys of the
//                    writers' alphabet, every pixel drawn afresh
//   writers-1cpp.xpm 1024 x 1024, 92 hex colours, 1 character per pixel, the same
//   huge-2cpp.xpm    4096 x 4096, 256 hex colours, 2 characters per pixel
//   small/NNNN.xpm   2000 icons of 16 x 16 to 48 x 48 with hex and named colours and None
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
const std::string keyCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+@#$%&*=-;:>,<1234";

// The characters that pixmap writers draw keys from, in their order: the printable
// range without the double quote and the backslash, '/' and '*' among them.
const std::string writersCharacters =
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
    return keyFrom(keyCharacters.substr(0, 64), index, charsPerPixel);
}

// Names that every X colour database knows.
const char* const colourNames[] = {"red",  "green",  "blue",    "yellow", "black", "white",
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
        colours.push_back({keyFrom(writersCharacters, i, charsPerPixel), hexColour(random)});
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
            value = colourNames[random.below(sizeof colourNames / sizeof *colourNames)];
        else
            value = hexColour(random);
        colours.push_back({keyFor(i, 1), value});
    }
    return writePixmap(path, "icon", width, height, colours, 1, random);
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
    if (!ok) {
        std::perror(directory.c_str());
        return 1;
    }
    return 0;
}
