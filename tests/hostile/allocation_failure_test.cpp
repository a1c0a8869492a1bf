// Allocation failure: with the address space limited (RLIMIT_AS, in a child process), a
// decode whose blocks cannot be allocated lets std::bad_alloc through to the caller, with
// every file closed and all memory released, however often it happens. Skipped in
// sanitized builds, whose shadow memory needs more address space than any limit allows.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"
#include "hierarchy/runtime/uno/interface_registration.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "support/address_space.hpp"
#include "support/bounded_run.hpp"
#include "support/open_descriptors.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

using namespace com::dax::mirl;

using test_support::limitAddressSpace;
using test_support::openDescriptors;

// Decodes `path` `times` times under an address-space limit of what the process uses now
// plus 256 MB; every decode must throw std::bad_alloc.
std::string decodeUnderLimit(const std::string& path, int times) {
    // One decode that succeeds first, so that lazily made process-wide state (types, the
    // X11 mutex, stdio buffers) does not count as a leak.
    { uno::Reference<awt::XBitmap> warm(new hierarchy::VOVArurevIdorav(nullptr, "/nonexistent")); }
    if (!limitAddressSpace(256L << 20))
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
                         [](const ::testing::TestParamInfo<AllocationCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Runs `attempt` (true when it held) repeatedly; each must hold, and after the first
// (which may make lasting state, such as a registry entry) the memory in use must not
// grow, so that a failure keeps nothing of what it had begun.
template <class Attempt>
void expectFailsCleanly(const char* what, Attempt attempt, std::string& problems) {
    constexpr int kTimes = 25;
    size_t inUse = 0;
    for (int k = 0; k <= kTimes; ++k) {
        if (k == 1)
            inUse = mallinfo2().uordblks;
        if (!attempt()) {
            problems += std::string(what) + ": reported as made or out value changed; ";
            return;
        }
    }
    const size_t growth = mallinfo2().uordblks - inUse;
    if (growth > 512)
        problems += std::string(what) + ": " + std::to_string(growth) +
                    " bytes still allocated after " + std::to_string(kTimes) + " failures; ";
}

// True when `make` throws std::bad_alloc.
template <class Make> bool throwsBadAlloc(Make make) {
    try {
        make();
    } catch (const std::bad_alloc&) {
        return true;
    }
    return false;
}

// The runtime's C functions report a block that cannot be allocated by their result and
// leave their out value as it was; the value classes raise std::bad_alloc. The type
// library's blocks are small, so its functions are given a name longer than the
// headroom left under the limit.
std::string runtimeBlocksUnderLimit() {
    uno::Sequence<int8_t> warm(1); // registers "[]byte" before the limit
    typelib_TypeDescription* bytes = nullptr;
    typelib_typedescription_getByName(&bytes, "[]byte");
    if (bytes == nullptr)
        return "no []byte description";

    const long headroom = 4L << 20;
    const std::string longName(size_t(2 * headroom), 'n');
    const char* const huge = longName.c_str();
    // Out values, bases and members made before the limit.
    const uno::Type kept(typelib_TypeClass_STRUCT, "t.Kept");
    const uno::Type method(typelib_TypeClass_INTERFACE_METHOD, "t.XKept::go");
    typelib_TypeDescription* keptDescription = nullptr;
    typelib_typedescription_new(&keptDescription, typelib_TypeClass_STRUCT, "t.Kept", nullptr, 0,
                                nullptr);
    // A description whose name the registry cannot copy for its entry. It is kept to the
    // end: freeing its names would give their space back to the headroom.
    typelib_TypeDescription* longNamed = nullptr;
    typelib_typedescription_new(&longNamed, typelib_TypeClass_STRUCT, huge, nullptr, 0, nullptr);
    typelib_InterfaceTypeDescription* keptInterface = nullptr;
    typelib_typedescription_newInterface(&keptInterface, "t.XKept", 1, 2, 3, 4, 5, nullptr, 0,
                                         nullptr);
    typelib_InterfaceMethodTypeDescription* keptMethod = nullptr;
    typelib_typedescription_newInterfaceMethod(&keptMethod, 3, false, "t.XKept::go",
                                               typelib_TypeClass_VOID, "void", 0, nullptr, 0,
                                               nullptr);
    if (keptDescription == nullptr || longNamed == nullptr || keptInterface == nullptr ||
        keptMethod == nullptr)
        return "descriptions not made before the limit";
    if (!limitAddressSpace(headroom))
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

    typelib_TypeDescriptionReference* const keptRef = kept.getTypeLibType();
    typelib_TypeDescriptionReference* methodRef = method.getTypeLibType();
    const int32_t keptCount = keptRef->refCount;
    const int32_t methodCount = methodRef->refCount;
    expectFailsCleanly(
        "reference",
        [&] {
            typelib_TypeDescriptionReference* ref = keptRef;
            return !typelib_typedescriptionreference_new(&ref, typelib_TypeClass_STRUCT, huge) &&
                   ref == keptRef;
        },
        problems);
    // Each description below fails at its last allocation, after the others were made.
    const typelib_CompoundMember_Init longMemberName[] = {{typelib_TypeClass_LONG, "long", "First"},
                                                          {typelib_TypeClass_LONG, "long", huge}};
    const typelib_CompoundMember_Init longMemberType[] = {
        {typelib_TypeClass_LONG, "long", "First"}, {typelib_TypeClass_STRUCT, huge, "Second"}};
    struct DescriptionCase {
        const char* what;
        typelib_TypeClass typeClass;
        const char* name;
        int32_t memberCount;
        const typelib_CompoundMember_Init* members;
    };
    const DescriptionCase descriptionCases[] = {
        {"struct with a long member name", typelib_TypeClass_STRUCT, "t.S", 2, longMemberName},
        {"exception with a long member type", typelib_TypeClass_EXCEPTION, "t.E", 2,
         longMemberType},
        {"long-named sequence", typelib_TypeClass_SEQUENCE, huge, 0, nullptr},
        {"long-named simple type", typelib_TypeClass_LONG, huge, 0, nullptr},
    };
    for (const DescriptionCase& c : descriptionCases)
        expectFailsCleanly(
            c.what,
            [&] {
                typelib_TypeDescription* d = keptDescription;
                return !typelib_typedescription_new(&d, c.typeClass, c.name, keptRef, c.memberCount,
                                                    c.members) &&
                       d == keptDescription;
            },
            problems);
    expectFailsCleanly(
        "long-named interface",
        [&] {
            typelib_InterfaceTypeDescription* d = keptInterface;
            return !typelib_typedescription_newInterface(&d, huge, 1, 2, 3, 4, 5, keptRef, 1,
                                                         &methodRef) &&
                   d == keptInterface;
        },
        problems);
    const typelib_Parameter_Init longParameterType[] = {
        {typelib_TypeClass_LONG, "long", "nFirst", true, false},
        {typelib_TypeClass_STRUCT, huge, "aSecond", true, false}};
    const typelib_Parameter_Init oneParameter[] = {
        {typelib_TypeClass_LONG, "long", "nFirst", true, false}};
    const char* const longException[] = {"t.Failure", huge};
    struct MethodCase {
        const char* what;
        const char* returnType;
        int32_t paramCount;
        const typelib_Parameter_Init* params;
        int32_t exceptionCount;
    };
    const MethodCase methodCases[] = {
        {"method with a long return type", huge, 0, nullptr, 0},
        {"method with a long parameter type", "void", 2, longParameterType, 1},
        {"method with a long exception name", "void", 1, oneParameter, 2},
    };
    for (const MethodCase& c : methodCases)
        expectFailsCleanly(
            c.what,
            [&] {
                typelib_InterfaceMethodTypeDescription* d = keptMethod;
                return !typelib_typedescription_newInterfaceMethod(
                           &d, 3, false, "t.XKept::go", typelib_TypeClass_STRUCT, c.returnType,
                           c.paramCount, c.params, c.exceptionCount, longException) &&
                       d == keptMethod;
            },
            problems);
    expect(keptRef->refCount == keptCount, "base reference count changed");
    expect(methodRef->refCount == methodCount, "member reference count changed");

    typelib_TypeDescription* const longBefore = longNamed;
    expect(!typelib_typedescription_register(&longNamed), "registration reported as made");
    expect(longNamed == longBefore && longNamed->refCount == 1, "unregistered description changed");
    expect(typelib_typedescription_registrationCount(huge) == 0, "failed registration counted");
    typelib_TypeDescription* found = nullptr;
    typelib_typedescription_getByName(&found, huge);
    expect(found == nullptr, "failed registration found");
    typelib_typedescription_release(keptDescription);
    typelib_typedescription_release(&keptInterface->base);
    typelib_typedescription_release(&keptMethod->base);

    auto throws = [&](auto&& make, const char* what) {
        if (!throwsBadAlloc(make))
            problems += std::string(what) + " did not throw; ";
    };
    throws([] { rtl::OString::withLength(INT32_MAX); }, "OString::withLength");
    throws([] { rtl::OUString::withLength(INT32_MAX); }, "OUString::withLength");
    throws([] { uno::Sequence<int8_t> s(INT32_MAX); }, "Sequence(length)");

    throws([&] { uno::Type t(typelib_TypeClass_STRUCT, huge); }, "Type(class, name)");
    const uno::MethodSpec longMethod[] = {
        {"go", false, typelib_TypeClass_VOID, "void", nullptr, 0, longException, 2}};
    const uno::InterfaceSpec longNamedInterface = {huge, 1,       2,       3, 4,
                                                   5,    nullptr, nullptr, 0, nullptr};
    const uno::InterfaceSpec longMethodInterface = {"t.XHalf", 1,       2,          3, 4,
                                                    5,         nullptr, longMethod, 1, nullptr};
    struct RegistrationCase {
        const char* what;
        std::function<void()> make;
    };
    const RegistrationCase registrationCases[] = {
        {"registerCompound of a struct",
         [&] {
             delete uno::registerCompound(typelib_TypeClass_STRUCT, huge, nullptr, 0, nullptr);
         }},
        {"registerCompound of a sequence",
         [&] {
             delete uno::registerCompound(typelib_TypeClass_SEQUENCE, huge, &kept, 0, nullptr);
         }},
        {"registerInterface of a long-named interface",
         [&] { delete uno::registerInterface(longNamedInterface); }},
        {"registerInterface with a long-named exception",
         [&] { delete uno::registerInterface(longMethodInterface); }},
    };
    for (const RegistrationCase& c : registrationCases)
        expectFailsCleanly(
            c.what, [&] { return throwsBadAlloc(c.make); }, problems);
    expect(typelib_typedescription_registrationCount(huge) == 0, "long name registered");
    expect(keptRef->refCount == keptCount, "element reference count changed");
    typelib_typedescription_release(longNamed);
    return problems;
}

// Room for the blocks that fill what an address-space limit leaves; static, so that
// keeping them costs nothing under the limit.
void* fillerBlocks[1 << 16];

// Allocates blocks from 8 MB down to 16 bytes until none of any size can be had; returns
// how many it holds.
size_t fillMemory() {
    size_t count = 0;
    for (size_t size = size_t(8) << 20; size >= 16; size /= 2) {
        while (count < std::size(fillerBlocks)) {
            void* block = std::malloc(size);
            if (block == nullptr)
                break;
            fillerBlocks[count++] = block;
        }
    }
    return count;
}

// A mutex that the system has no memory for: the C function reports it with a null
// handle, and osl::Mutex raises std::bad_alloc instead of making a mutex whose guards
// would lock nothing.
std::string mutexUnderLimit() {
    { osl::Mutex warm; } // the mutex code's own first-use state, made before the limit
    if (!limitAddressSpace(4L << 20))
        return "setrlimit failed";
    const size_t held = fillMemory();
    const oslMutex handle = osl_createMutex();
    bool raised = false;
    try {
        osl::Mutex mutex;
    } catch (const std::bad_alloc&) {
        raised = true;
    }
    for (size_t k = 0; k < held; ++k)
        std::free(fillerBlocks[k]);
    std::string problems;
    if (held == std::size(fillerBlocks))
        problems += "memory not filled; ";
    if (handle != nullptr) {
        problems += "a handle was made without memory; ";
        osl_destroyMutex(handle);
    }
    if (!raised)
        problems += "osl::Mutex made without a handle; ";
    osl::Mutex after; // with the memory back, a mutex is made and locks
    if (!after.acquire() || !after.release())
        problems += "a mutex made afterwards does not lock; ";
    return problems;
}

TEST(RuntimeAllocationFailure, AMutexWithoutMemoryRaisesBadAlloc) {
    if (test_support::sanitizedBuild())
        GTEST_SKIP() << "address-space limits do not work with sanitizers";
    const test_support::Bound bound{30, 64};
    const test_support::Outcome outcome = test_support::runBounded(mutexUnderLimit, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

TEST(RuntimeAllocationFailure, CFunctionsReportItAndValueClassesThrow) {
    if (test_support::sanitizedBuild())
        GTEST_SKIP() << "address-space limits do not work with sanitizers";
    const test_support::Bound bound{30, 64};
    const test_support::Outcome outcome = test_support::runBounded(runtimeBlocksUnderLimit, bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound)) << describe(outcome, bound);
}

} // namespace
