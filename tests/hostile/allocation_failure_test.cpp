// Allocation failure: with the address space limited (RLIMIT_AS, in a child process), a
// decode whose blocks cannot be allocated lets std::bad_alloc through to the caller, with
// every file closed and all memory released, however often it happens. Skipped in
// sanitized builds, whose shadow memory needs more address space than any limit allows.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "support/bounded_run.hpp"
#include "support/open_descriptors.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <fstream>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace com::dax::mirl;

long addressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

using test_support::openDescriptors;

// Limits the address space to what the process uses now plus 256 MB; false when the
// limit cannot be set.
bool limitAddressSpace() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + (256L << 20));
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Decodes `path` `times` times under an address-space limit of what the process uses now
// plus 256 MB; every decode must throw std::bad_alloc.
std::string decodeUnderLimit(const std::string& path, int times) {
    // One decode that succeeds first, so that lazily made process-wide state (types, the
    // X11 mutex, stdio buffers) does not count as a leak.
    { uno::Reference<awt::XBitmap> warm(new hierarchy::VOVArurevIdorav(nullptr, "/nonexistent")); }
    if (!limitAddressSpace())
        return "setrlimit failed";
    const int descriptors = openDescriptors();
    const size_t inUse = mallinfo2().uordblks;
    std::string problems;
    for (int k = 0; k < times; ++k) {
        try {
            uno::Reference<awt::XBitmap> holder(
                new hierarchy::VOVArurevIdorav(nullptr, rtl::OString(path.c_str())));
            problems = "decode succeeded under the limit, size " +
                       std::to_string(holder->getSize().Width) + "; ";
            break;
        } catch (const std::bad_alloc&) {
        } catch (const std::exception& e) {
            problems = std::string("unexpected exception ") + e.what() + "; ";
            break;
        }
    }
    const size_t growth = mallinfo2().uordblks - inUse;
    if (growth > 64 * 1024)
        problems += std::to_string(growth) + " bytes still allocated after " +
                    std::to_string(times) + " failed decodes; ";
    if (openDescriptors() != descriptors)
        problems += "descriptors before " + std::to_string(descriptors) + ", after " +
                    std::to_string(openDescriptors()) + "; ";
    return problems;
}

struct AllocationCase {
    const char* name;
    const char* content;
};

class AllocationFailure : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationFailure, DecodeLetsBadAllocThroughAndReleasesEverything) {
    if (test_support::sanitizedBuild())
        GTEST_SKIP() << "address-space limits do not work with sanitizers";
    test_support::ScratchDir dir;
    const std::string path = dir.write("icon.pm", GetParam().content);
    const test_support::Bound bound{30, 64};
    const test_support::Outcome outcome =
        test_support::runBounded([&] { return decodeUnderLimit(path, 50); }, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

// Each claims blocks of 1 to 2 GB: far more than the limit leaves.
const AllocationCase kCases[] = {
    {"PixmapImage", "\"20000 20000 1 1\",\n\"a c #FF0000\",\n\"aa\"\n"},
    {"PixmapOfOneColumn", "\"1 300000000 1 1\",\n\"a c #FF0000\",\n\"a\"\n"},
    {"BitmapImage", "#define i_width 8\n#define i_height 500000000\n0x01\n"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, AllocationFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AllocationCase>& info) {
                             return std::string(info.param.name);
                         });

// The runtime's C functions report a block that cannot be allocated by their result and
// leave their out value as it was; the value classes raise std::bad_alloc.
std::string runtimeBlocksUnderLimit() {
    uno::Sequence<int8_t> warm(1); // registers "[]byte" before the limit
    typelib_TypeDescription* bytes = nullptr;
    typelib_typedescription_getByName(&bytes, "[]byte");
    if (bytes == nullptr)
        return "no []byte description";
    if (!limitAddressSpace())
        return "setrlimit failed";
    std::string problems;
    auto expect = [&](bool held, const char* what) {
        if (!held)
            problems += std::string(what) + "; ";
    };

    rtl_String* text = nullptr;
    rtl_string_newFromStr(&text, "kept");
    rtl_String* const before = text;
    expect(!rtl_string_new_WithLength(&text, INT32_MAX), "8-bit block reported as made");
    expect(text == before, "8-bit out value changed");
    rtl_string_release(text);

    rtl_uString* wide = nullptr;
    rtl_uString_new(&wide);
    rtl_uString* const wideBefore = wide;
    expect(!rtl_uString_new_WithLength(&wide, INT32_MAX), "16-bit block reported as made");
    expect(wide == wideBefore, "16-bit out value changed");
    rtl_uString_release(wide);

    uno_Sequence* sequence = uno_sequence_empty();
    expect(!uno_sequence_construct(&sequence, bytes, nullptr, INT32_MAX),
           "sequence reported as made");
    expect(sequence == uno_sequence_empty(), "sequence out value changed");
    typelib_typedescription_release(bytes);

    auto throws = [&](auto&& make, const char* what) {
        try {
            make();
            problems += std::string(what) + " did not throw; ";
        } catch (const std::bad_alloc&) {
        }
    };
    throws([] { rtl::OString::withLength(INT32_MAX); }, "OString::withLength");
    throws([] { rtl::OUString::withLength(INT32_MAX); }, "OUString::withLength");
    throws([] { uno::Sequence<int8_t> s(INT32_MAX); }, "Sequence(length)");
    return problems;
}

TEST(RuntimeAllocationFailure, CFunctionsReportItAndValueClassesThrow) {
    if (test_support::sanitizedBuild())
        GTEST_SKIP() << "address-space limits do not work with sanitizers";
    const test_support::Bound bound{30, 64};
    const test_support::Outcome outcome = test_support::runBounded(runtimeBlocksUnderLimit, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

} // namespace
