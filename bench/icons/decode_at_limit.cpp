// The limit of pixmap decoding: the file is read once, 64 KiB at a time, and every output
// pixel is written into blocks allocated as the library allocates them, with no colour
// lookup at all. Only the benchmark's own quoted files are understood: the values line
// "W H NCOLORS CPP" on line 3, NCOLORS colour lines, then one quoted pixel line per row.
#include "icon_decoder.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], FreeBlock>;

Block zeroedBlock(size_t size) {
    return Block(static_cast<uint8_t*>(std::calloc(1, size)));
}

// The pixels of one picture, filled line by line.
struct Picture {
    unsigned width = 0, height = 0, colours = 0, cpp = 0;
    size_t stride = 0, maskStride = 0;
    Block image, mask;
    unsigned lineNumber = 0, rowsDone = 0;

    void takeLine(const char* line, size_t length) {
        ++lineNumber;
        if (lineNumber == 3) {
            if (std::sscanf(line, "\"%u %u %u %u", &width, &height, &colours, &cpp) != 4)
                return;
            stride = (3 * size_t(width) + 3) & ~size_t(3);
            maskStride = ((size_t(width) + 31) / 8) & ~size_t(3);
            image = zeroedBlock(60 + stride * height);
            mask = zeroedBlock(64 + maskStride * height);
            return;
        }
        if (!image || lineNumber <= 3 + colours || rowsDone == height ||
            length < 1 + size_t(width) * cpp)
            return;
        const unsigned char* pixel = reinterpret_cast<const unsigned char*>(line) + 1;
        const size_t stored = height - 1 - rowsDone++;
        uint8_t* row = image.get() + 60 + stride * stored;
        uint8_t* maskRow = mask.get() + 64 + maskStride * stored;
        for (unsigned x = 0; x < width; ++x, pixel += cpp) {
            const uint8_t value = pixel[0];
            row[3 * x] = value;
            row[3 * x + 1] = value;
            row[3 * x + 2] = value;
        }
        // Every pixel is painted: whole mask bytes, then the bits of the last pixels.
        std::memset(maskRow, 0xFF, width / 8);
        if (width % 8)
            maskRow[width / 8] = uint8_t(0xFF00 >> (width % 8));
    }
};

} // namespace

uint64_t decodeAtLimit(const std::string& file) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    constexpr size_t kChunk = 64 * 1024;
    std::vector<char> buffer(2 * kChunk);
    Picture picture;
    size_t held = 0;
    for (;;) {
        if (buffer.size() - held < kChunk)
            buffer.resize(2 * buffer.size());
        const ssize_t got = read(fd, buffer.data() + held, kChunk);
        if (got <= 0)
            break;
        held += size_t(got);
        const char* begin = buffer.data();
        const char* const end = begin + held;
        while (auto lf = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)))) {
            picture.takeLine(begin, size_t(lf - begin));
            begin = lf + 1;
        }
        held = size_t(end - begin);
        std::memmove(buffer.data(), begin, held);
    }
    close(fd);
    if (!picture.image || picture.rowsDone == 0)
        return 0;
    const size_t size = 60 + picture.stride * picture.height;
    return size + picture.image[size / 2] + picture.image[size - 1] + picture.mask[64];
}
