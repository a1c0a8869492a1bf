// The limit of bitmap decoding: the file is read once with one read, the size is taken
// from the first numbers after "_width" and "_height", and every value after the opening
// brace is stored through a table into a block allocated as the library allocates it.
// Only hexadecimal values are understood, as the benchmark's files hold them.
#include "icon_decoder.hpp"

#include "file_look.hpp"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::array<uint8_t, 256> kStoredBytes = []() noexcept {
    std::array<uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (value & (1u << bit))
                reversed |= 0x80u >> bit;
        table[value] = uint8_t(~reversed);
    }
    return table;
}();

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number after the first `name` in [text, end), or 0.
unsigned numberAfter(const char* text, const char* end, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = text; at + length <= end; ++at)
        if (std::memcmp(at, name, length) == 0)
            return unsigned(std::strtoul(at + length, nullptr, 10));
    return 0;
}

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};

} // namespace

namespace {

uint64_t decodeOpenedBitmapAtLimit(int fd) {
    if (fd < 0)
        return 0;
    char text[256 * 1024];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return 0;
    const char* const end = text + got;
    text[got] = '\0';
    const unsigned width = numberAfter(text, end, "_width ");
    const unsigned height = numberAfter(text, end, "_height ");
    const char* at = static_cast<const char*>(std::memchr(text, '{', size_t(got)));
    if (width == 0 || height == 0 || !at)
        return 0;
    const size_t stride = ((size_t(width) + 31) / 8) & ~size_t(3);
    const size_t bytesPerRow = (size_t(width) + 7) / 8;
    const size_t size = 64 + stride * height;
    std::unique_ptr<uint8_t[], FreeBlock> block(static_cast<uint8_t*>(std::calloc(1, size)));
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the signature is two bytes
    std::memcpy(block.get(), "BM", 2);
    block[58] = block[59] = block[60] = 0xFF;
    for (unsigned y = 0; y < height; ++y) {
        uint8_t* row = block.get() + 64 + stride * (height - 1 - y);
        for (size_t x = 0; x < bytesPerRow; ++x) {
            while (at < end && !(at[0] == '0' && (at[1] == 'x' || at[1] == 'X')))
                ++at;
            if (at >= end)
                return 0;
            unsigned value = 0;
            for (at += 2; hexDigit(*at) >= 0; ++at)
                value = value * 16 + unsigned(hexDigit(*at));
            row[x] = kStoredBytes[value & 0xFF];
        }
    }
    return size + block[size / 2] + block[size - 1];
}

} // namespace

uint64_t decodeBitmapAtLimit(const std::string& file) {
    return decodeOpenedBitmapAtLimit(open(file.c_str(), O_RDONLY));
}

uint64_t decodeLookedBitmapAtLimit(const std::string& file) {
    return decodeOpenedBitmapAtLimit(openAfterLook(file));
}
