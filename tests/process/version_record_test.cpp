/*
 * Tests the record that GetVersionInfo returns: its exported name, the bytes of its fields and the
 * independence of its blocks. Each block goes straight into a Block, which frees it, and field()
 * reads a text while checking its padding. Expected values come from macros.
 */
#include "hierarchy/process/version_record.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>

namespace {

using Record = char* (*)();

struct LibraryHandle {
    void* handle = dlopen(HIERARCHY_LIBRARY_FILE, RTLD_NOW);
    // After a failed dlopen the handle is null and must not reach dlclose.
    ~LibraryHandle() {
        if (handle)
            dlclose(handle);
    }
};

// The record comes from ::operator new's side, so unique_ptr's default delete would not be the
// matching release.
struct BlockDeleter {
    void operator()(char* p) const { ::operator delete(p); }
};
using Block = std::unique_ptr<char, BlockDeleter>;

// The text of a field, checking that its NUL lies inside the field and that every byte
// after it is zero.
std::string field(const char* block, size_t offset, size_t width) {
    const char* begin = block + offset;
    // The search stops at width, so a missing NUL cannot lead into the next field.
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, width));
    EXPECT_NE(nul, nullptr) << "no NUL in the field at " << offset;
    if (nul == nullptr)
        return std::string(begin, width);
    for (const char* p = nul; p < begin + width; ++p)
        EXPECT_EQ(*p, 0) << "byte " << (p - block) << " after the NUL";
    return std::string(begin, nul);
}

TEST(VersionRecord, IsExportedUnderItsPlainName) {
    LibraryHandle library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    void* symbol = dlsym(library.handle, "GetVersionInfo");
    ASSERT_NE(symbol, nullptr) << dlerror();
    // Equal addresses show that the loaded library is the one the test is linked with.
    EXPECT_EQ(reinterpret_cast<Record>(symbol), &GetVersionInfo);
    Block block(reinterpret_cast<Record>(symbol)());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(field(block.get(), version_record::kVersionNumberOffset, 5), EXPECTED_VERSION_NUMBER);
}

TEST(VersionRecord, LayoutByteForByte) {
    Block block(GetVersionInfo());
    const char* b = block.get();
    const std::string time = field(b, version_record::kTimeOffset, 20);
    const std::string date = field(b, version_record::kDateOffset, 20);
    EXPECT_TRUE(std::regex_match(time, std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9]")))
        << time;
    // A day below 10 has a space in front, so the date keeps its width.
    EXPECT_TRUE(std::regex_match(
        date,
        std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[12][0-9]|3[01]) "
                   "[0-9]{4}")))
        << "«" << date << "»";
    EXPECT_EQ(field(b, version_record::kVersionNumberOffset, 5), EXPECTED_VERSION_NUMBER);
    EXPECT_EQ(b[45], EXPECTED_VERSION_LETTER);
    // The build number follows the letter directly; its NUL is the last byte (or the
    // field is padded with zeros for a shorter number).
    EXPECT_EQ(field(b, version_record::kBuildNumberOffset, 5), EXPECTED_BUILD_NUMBER);
    EXPECT_EQ(b[50], 0);
}

TEST(VersionRecord, EachCallHandsOutItsOwnEqualBlock) {
    Block first(GetVersionInfo());
    Block second(GetVersionInfo());
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(std::memcmp(first.get(), second.get(), version_record::kSize), 0);
    std::string copy(second.get(), version_record::kSize);
    // Freeing the first block must leave the second unchanged.
    first.reset();
    EXPECT_EQ(std::string(second.get(), version_record::kSize), copy);
}

} // namespace
