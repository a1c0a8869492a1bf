/*
 * Fills the version record from string constants fixed at compile time. The static assertions
 * prove that each text fits its slot, so GetVersionInfo copies without run-time length checks.
 */
#include "hierarchy/process/version_record.hpp"

#include <cstring>
#include <new>

// The release identifiers come from the build (HIERARCHY_VERSION_NUMBER,
// HIERARCHY_VERSION_LETTER and HIERARCHY_BUILD_NUMBER); the stamps are the compiler's.
#ifndef HIERARCHY_VERSION_NUMBER
#error "HIERARCHY_VERSION_NUMBER must be defined by the build"
#endif
#ifndef HIERARCHY_VERSION_LETTER
#error "HIERARCHY_VERSION_LETTER must be defined by the build"
#endif
#ifndef HIERARCHY_BUILD_NUMBER
#error "HIERARCHY_BUILD_NUMBER must be defined by the build"
#endif

namespace {

constexpr char kTime[] = __TIME__;
constexpr char kDate[] = __DATE__;
constexpr char kVersionNumber[] = HIERARCHY_VERSION_NUMBER;
constexpr char kVersionLetter[] = HIERARCHY_VERSION_LETTER;
constexpr char kBuildNumber[] = HIERARCHY_BUILD_NUMBER;

// sizeof counts the terminating NUL: the time takes 9 of its 20 bytes, the date 12 of 20.
static_assert(sizeof kTime <= version_record::kDateOffset - version_record::kTimeOffset);
static_assert(sizeof kDate <= version_record::kVersionNumberOffset - version_record::kDateOffset);
static_assert(sizeof kVersionNumber <=
                  version_record::kVersionLetterOffset - version_record::kVersionNumberOffset,
              "the version number has at most 4 characters");
// One character plus the NUL gives 2, so an empty or longer letter stops the build.
static_assert(sizeof kVersionLetter == 2, "the version letter is one character");
static_assert(sizeof kBuildNumber <= version_record::kSize - version_record::kBuildNumberOffset,
              "the build number has at most 4 characters");

} // namespace

char* GetVersionInfo() {
    char* block = static_cast<char*>(::operator new(version_record::kSize));
    // operator new leaves the bytes indeterminate; clearing them first makes the gaps after each
    // NUL zero, such as offsets 9 to 19 behind the time.
    std::memset(block, 0, version_record::kSize);
    std::memcpy(block + version_record::kTimeOffset, kTime, sizeof kTime);
    std::memcpy(block + version_record::kDateOffset, kDate, sizeof kDate);
    std::memcpy(block + version_record::kVersionNumberOffset, kVersionNumber,
                sizeof kVersionNumber);
    // Stored without its NUL, because offset 46 already belongs to the build number.
    block[version_record::kVersionLetterOffset] = kVersionLetter[0];
    std::memcpy(block + version_record::kBuildNumberOffset, kBuildNumber, sizeof kBuildNumber);
    return block;
}
