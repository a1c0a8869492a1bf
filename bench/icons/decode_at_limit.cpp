// The limit of pixmap decoding: the file is read once, 64 KiB at a time, and every output
// pixel is written into blocks allocated as the library allocates them, with no colour
// lookup at all. Only the benchmark's own quoted files are understood: the values line
// "W H NCOLORS CPP" on line 3, NCOLORS colour lines, then one quoted pixel line per row.
#include "icon_decoder.hpp"

#include "file_look.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], FreeBlock>;

// As the library makes its blocks: zeroed, and backed by huge pages where they are
// large and the system gives them on request.
Block zeroedBlock(size_t size) {
    Block block(static_cast<uint8_t*>(std::calloc(1, size)));
    constexpr uintptr_t kExtent = uintptr_t{2} * 1024 * 1024;
    if (block && size >= 4 * kExtent) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(block.get());
        const uintptr_t begin = (first + kExtent - 1) & ~(kExtent - 1);
        const uintptr_t end = (first + size) & ~(kExtent - 1);
        if (end > begin)
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the whole extents inside the block
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return block;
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
        // One 4-byte store per pixel but the last (its fourth byte is the next pixel's
        // first), the last pixel in 3 bytes.
        for (unsigned x = 0; x + 1 < width; ++x, pixel += cpp) {
            const uint32_t value = pixel[0] * 0x010101u;
            std::memcpy(row + 3 * x, &value, 4);
        }
        row[3 * (width - 1)] = row[3 * (width - 1) + 1] = row[3 * (width - 1) + 2] = pixel[0];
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

namespace {

uint64_t readOpenedAtLimit(int fd) {
    if (fd < 0)
        return 0;
    std::vector<char> content;
    char chunk[64 * 1024];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        content.insert(content.end(), chunk, chunk + got);
    close(fd);
    content.push_back('\0');
    // The first quoted string that holds the four numbers of the values line.
    unsigned width = 0, height = 0, colours = 0, cpp = 0;
    for (const char* quote = std::strchr(content.data(), '"'); quote;
         quote = std::strchr(quote + 1, '"'))
        if (std::sscanf(quote, "\"%u %u %u %u", &width, &height, &colours, &cpp) == 4)
            break;
    if (width == 0 || height == 0)
        return 0;
    const size_t stride = (3 * size_t(width) + 3) & ~size_t(3);
    const size_t maskStride = ((size_t(width) + 31) / 8) & ~size_t(3);
    const Block image = zeroedBlock(60 + stride * height);
    const Block mask = zeroedBlock(64 + maskStride * height);
    if (!image || !mask)
        return 0;
    return content.size() + image[60] + mask[64] + 1;
}

} // namespace

uint64_t readAtLimit(const std::string& file) {
    return readOpenedAtLimit(open(file.c_str(), O_RDONLY));
}

uint64_t readLookedAtLimit(const std::string& file) {
    return readOpenedAtLimit(openAfterLook(file));
}
