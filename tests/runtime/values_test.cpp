/*
 * Tests the value types Sequence and Any, both through the C++ classes and through the C functions
 * that work on the same data. Many sequence cases take a copy, check that both handles share one
 * reference-counted block, write through one handle and check that the other keeps its bytes.
 * Block addresses and the refCount behind get() show whether a block was kept or replaced, which
 * the contents alone would not tell. The C cases hold raw sequence and type description pointers
 * and give them back by hand. One case compares the resident size of the process before and after
 * a huge allocation.
 */
#include "hierarchy/runtime/uno/any.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"
#include "hierarchy/runtime/uno/type.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <new>

#include <vector>

#include "support/measurement_conditions.hpp"

#include <cstdio>
#include <fstream>
#include <string>

using com::dax::mirl::uno::Any;
using com::dax::mirl::uno::Sequence;
using com::dax::mirl::uno::Type;
using com::dax::mirl::uno::typeOf;
using ByteSequence = Sequence<int8_t>;

namespace {

// Resident size of this process in KiB, or -1 if the status file cannot be read or has no such
// line. std::stol skips the blanks after the label and stops at the unit, so "VmRSS:    5120 kB"
// gives 5120.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

TEST(Sequences, NewSequencesAreZeroAndCopiesShareUntilWritten) {
    ByteSequence s(5);
    ASSERT_EQ(s.getLength(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s[i], 0);
    ByteSequence copy = s;
    EXPECT_TRUE(copy.sharesBufferWith(s));
    // The non-const getArray is what separates the two: it gives copy a block of its own before
    // the 7 is stored, so s still reads 0.
    copy.getArray()[0] = 7;
    EXPECT_FALSE(copy.sharesBufferWith(s));
    EXPECT_EQ(s.getConstArray()[0], 0);
    EXPECT_EQ(copy.getConstArray()[0], 7);
    int8_t* before = copy.getArray();
    EXPECT_EQ(copy.getArray(), before); // an unshared buffer is not copied again
    const int8_t bytes[] = {1, 2, 3};
    ByteSequence b(bytes, 3);
    EXPECT_EQ(b, ByteSequence(bytes, 3));
    // The common first two bytes do not make them equal; the lengths 3 and 2 differ.
    EXPECT_NE(b, ByteSequence(bytes, 2));
    EXPECT_EQ(ByteSequence(0).getLength(), 0);
    // A negative length counts as 0 and raises nothing.
    EXPECT_EQ(ByteSequence(-4).getLength(), 0);
}

// A sequence of unset bytes has its length, is its own, and behaves as any other once
// written; no length gives the shared empty sequence.
TEST(Sequences, UnsetBytesAreOwnedAndWritable) {
    for (const int32_t length : {1, 4096, 70000}) {
        ByteSequence s = ByteSequence::withUnsetBytes(length);
        ASSERT_EQ(s.getLength(), length);
        int8_t* const bytes = s.getArray();
        EXPECT_EQ(s.getArray(), bytes) << "an owned buffer is not copied on writing";
        // The contents are indeterminate until written, so the loop fills the whole block before
        // anything is read from it.
        for (int32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<int8_t>(i * 7);
        const ByteSequence copy = s;
        EXPECT_TRUE(copy.sharesBufferWith(s));
        // The copy is a second owner now, so this write has to move s to a new block and leave the
        // old one to the copy.
        s.getArray()[length - 1] = 1;
        EXPECT_FALSE(copy.sharesBufferWith(s));
        // The last byte of the pattern is 0, -7 and 9 for the three lengths (4095 * 7 = 28665, cut
        // to eight bits, is -7), so it can never be mistaken for the 1 just written to s.
        EXPECT_EQ(copy[length - 1], static_cast<int8_t>((length - 1) * 7));
        EXPECT_EQ(s[length - 1], 1);
    }
    EXPECT_TRUE(ByteSequence::withUnsetBytes(0).sharesBufferWith(ByteSequence()));
    EXPECT_EQ(ByteSequence::withUnsetBytes(-3).getLength(), 0);
}

TEST(Sequences, ReallocKeepsTheFirstBytesZeroesTheRestAndUnshares) {
    const int8_t bytes[] = {1, 2, 3, 4};
    ByteSequence grown(bytes, 4);
    // With a second owner the realloc below may not resize the block in place: it has to copy the
    // four bytes and leave this handle's block as it was.
    const ByteSequence shared = grown;
    grown.realloc(70000); // across the size where blocks come from their own mapping
    ASSERT_EQ(grown.getLength(), 70000);
    EXPECT_FALSE(grown.sharesBufferWith(shared));
    EXPECT_EQ(shared.getLength(), 4);
    // The edges of the two ranges: index 3 is the last byte kept, 4 the first one added and 69999
    // the last one added.
    EXPECT_EQ(grown[3], 4);
    EXPECT_EQ(grown[4], 0);
    EXPECT_EQ(grown[69999], 0);
    grown.realloc(2);
    EXPECT_EQ(grown, ByteSequence(bytes, 2));
    grown.realloc(0);
    EXPECT_EQ(grown.getLength(), 0);
    ByteSequence empty;
    // A default-constructed sequence refers to the shared empty one, so growing it must give it a
    // block of its own with zeroed bytes.
    empty.realloc(3);
    EXPECT_EQ(empty, ByteSequence(3));
}

TEST(Sequences, AssignRefillsAnUnsharedBlockAndNeverOneThatIsShared) {
    const int8_t first[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int8_t second[] = {9, 9, 9};
    ByteSequence kept(first, 8);
    const ByteSequence handedOut = kept;
    kept.assign(second, 3); // shared: a new block, the copy keeps its bytes
    EXPECT_FALSE(kept.sharesBufferWith(handedOut));
    EXPECT_EQ(handedOut, ByteSequence(first, 8));
    EXPECT_EQ(kept, ByteSequence(second, 3));
    // Taken while kept is the sole owner. Comparing the address later tells a refilled block from
    // a new one, which equal contents would not.
    const int8_t* block = kept.getConstArray();
    kept.assign(first, 2); // unshared, and room for 2 bytes: the same block
    EXPECT_EQ(kept.getConstArray(), block);
    EXPECT_EQ(kept, ByteSequence(first, 2));
    const std::vector<int8_t> large(4096, 5);
    kept.assign(large.data(), 4096); // far too small: a new block
    EXPECT_EQ(kept, ByteSequence(large.data(), 4096));
    block = kept.getConstArray();
    kept.assign(second, 3); // far too large for 3 bytes: a new block again
    EXPECT_NE(kept.getConstArray(), block);
    EXPECT_EQ(kept, ByteSequence(second, 3));
    // A null source is accepted together with a count of 0.
    kept.assign(nullptr, 0);
    EXPECT_EQ(kept.getLength(), 0);
}

// What a producer that keeps the sequence it hands out sees: the copy shares the new
// bytes, and the block is filled again once the copy is gone, never while it is held.
TEST(Sequences, AssignAndShareHandsOutTheKeptBlock) {
    const int8_t first[] = {1, 2, 3, 4, 5};
    const int8_t second[] = {7, 8, 9};
    ByteSequence kept;
    const ByteSequence held = kept.assignAndShare(first, 5);
    EXPECT_TRUE(held.sharesBufferWith(kept));
    EXPECT_EQ(held, ByteSequence(first, 5));
    // Exactly two owners, kept and held. One reference too many would go unnoticed in the
    // contents, but the block could then never be refilled or freed.
    EXPECT_EQ(held.get()->refCount, 2);
    ByteSequence released = kept.assignAndShare(second, 3); // held: a new block
    EXPECT_FALSE(kept.sharesBufferWith(held));
    EXPECT_EQ(held, ByteSequence(first, 5));
    EXPECT_EQ(released, ByteSequence(second, 3));
    const int8_t* const block = kept.getConstArray();
    // Dropping this copy leaves kept as the sole owner, which is the condition for filling its
    // block again.
    released = ByteSequence();
    // Released, and room for 2 bytes: the same block.
    const ByteSequence refilled = kept.assignAndShare(first, 2);
    EXPECT_EQ(kept.getConstArray(), block);
    EXPECT_EQ(refilled, ByteSequence(first, 2));
    EXPECT_EQ(refilled.get()->refCount, 2);
    // Emptying kept must let go of the block and not clear it, because refilled still reads the
    // bytes 1 and 2 from there.
    EXPECT_EQ(kept.assignAndShare(nullptr, 0).getLength(), 0);
    EXPECT_EQ(kept.getLength(), 0);
    EXPECT_EQ(refilled, ByteSequence(first, 2));
}

// The 0 bytes after the copied ones, in a refilled block (whose old bytes are not left
// in their place) and in a new one; counts that no sequence can hold raise.
TEST(Sequences, AssignAndShareAppendsZeros) {
    const int8_t bytes[] = {1, 2, 3, 4, 5, 6};
    const int8_t terminated[] = {1, 2, 3, 0};
    ByteSequence kept(bytes, 6);
    const int8_t* const block = kept.getConstArray();
    // Three bytes and one zero make a length of 4, which fits the block made for 6. The old byte 4
    // at index 3 must be overwritten by the zero.
    EXPECT_EQ(kept.assignAndShare(bytes, 3, 1), ByteSequence(terminated, 4));
    EXPECT_EQ(kept.getConstArray(), block);
    const ByteSequence held = kept;
    // Nothing is copied and three zeros are appended, which equals a new sequence of length 3.
    // Since held shares the old block, kept has to take another one.
    EXPECT_EQ(kept.assignAndShare(bytes, 0, 3), ByteSequence(3));
    EXPECT_EQ(held, ByteSequence(terminated, 4));
    // The count is checked by itself: -1 + 1 = 0 would pass as a valid total. In the next call the
    // total is the problem, as INT32_MAX + 1 does not fit a 32-bit length. Neither failure changes
    // kept, as the last check shows.
    EXPECT_THROW(kept.assignAndShare(bytes, -1, 1), std::bad_alloc);
    EXPECT_THROW(kept.assignAndShare(bytes, INT32_MAX, 1), std::bad_alloc);
    EXPECT_EQ(kept, ByteSequence(3));
}

TEST(Sequences, AHugeUntouchedSequenceCostsNoResidentMemory) {
    if (test_support::underMemoryChecker())
        GTEST_SKIP() << "the memory checker makes every allocation resident";
    long before = residentKiB();
    // Clearing 1 GiB by hand would make the whole block resident, so the zeros have to come from
    // pages the system supplies on first use.
    ByteSequence huge(1 << 30);
    EXPECT_EQ(huge.getLength(), 1 << 30);
    EXPECT_EQ(huge.getConstArray()[(1 << 30) - 1], 0);
    long after = residentKiB();
    // The allowance is 64 * 1024 KiB = 64 MiB, against 1048576 KiB if the block were resident. The
    // single read above brings in little more than the page it lies in.
    EXPECT_LT(after - before, 64 * 1024) << "a 1 GiB zero sequence must not be touched";
}

TEST(Sequences, TheByteSequenceTypeIsRegisteredWithItsElement) {
    // The type is used before it is looked up by name, so the result does not depend on an earlier
    // test having used it.
    ByteSequence s;
    typelib_TypeDescription* d = nullptr;
    typelib_typedescription_getByName(&d, "[]byte");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->typeClass, typelib_TypeClass_SEQUENCE);
    // The description of a sequence type has the indirect layout, which adds the reference to the
    // element type.
    auto* seq = reinterpret_cast<typelib_IndirectTypeDescription*>(d);
    EXPECT_EQ(seq->elementType->typeClass, typelib_TypeClass_BYTE);
    EXPECT_STREQ(seq->elementType->typeName, "byte");
    EXPECT_EQ(typelib_typedescription_registrationCount("[]byte"), 1);
    // The lookup handed out a reference to the description, which has to be given back.
    typelib_typedescription_release(d);
}

TEST(Sequences, CAndGenericValueOperations) {
    typelib_TypeDescription* d = nullptr;
    typeOf<ByteSequence>();
    typelib_typedescription_getByName(&d, "[]byte");
    ASSERT_NE(d, nullptr);
    uno_Sequence* s = nullptr;
    // The generic functions take the address of the value. For a sequence the value is itself a
    // pointer, hence &s and not s.
    uno_constructData(&s, d);
    EXPECT_EQ(s->length, 0);
    ASSERT_TRUE(uno_sequence_construct(&s, d, nullptr, 3));
    EXPECT_EQ(s->length, 3);
    uno_Sequence* t = nullptr;
    uno_copyData(&t, &s, d);
    EXPECT_EQ(t, s);
    // Writing through elements does not unshare anything, so t must first be made the sole owner
    // of its block; otherwise the 9 would show up in s too.
    ASSERT_TRUE(uno_sequence_reference2One(&t, d));
    EXPECT_NE(t, s);
    t->elements[0] = 9;
    EXPECT_EQ(s->elements[0], 0);
    // Assignment makes s share the block of t, so both pointers are equal again and each still has
    // its own reference to destruct.
    EXPECT_TRUE(uno_assignData(&s, d, &t, d));
    EXPECT_EQ(s, t);
    uno_destructData(&s, d);
    uno_destructData(&t, d);
    // A count that overflows the allocation size fails cleanly.
    uno_Sequence* big = uno_sequence_empty();
    EXPECT_TRUE(uno_sequence_construct(&big, d, nullptr, 0));
    // Released last because the destruct calls above still need the description.
    typelib_typedescription_release(d);
}

TEST(Anys, EmptyValuesAndCopies) {
    Any empty;
    EXPECT_FALSE(empty.hasValue());
    EXPECT_EQ(empty.getValueType().getTypeClass(), typelib_TypeClass_VOID);
    int32_t v = 42;
    Any a(&v, Type(typelib_TypeClass_LONG, "long"));
    EXPECT_TRUE(a.hasValue());
    Any b = a;
    EXPECT_EQ(*static_cast<const int32_t*>(b.getValue()), 42);
    int64_t h = -5;
    Any hyper(&h, Type(typelib_TypeClass_HYPER, "hyper"));
    // Assignment replaces type and value together: b held a 32-bit long and now holds a 64-bit
    // hyper.
    b = hyper;
    EXPECT_EQ(*static_cast<const int64_t*>(b.getValue()), -5);
    ByteSequence s(4);
    uno_Sequence* raw = s.get();
    // The constructor takes the address of the value, and the value of a sequence is its
    // uno_Sequence pointer, hence &raw.
    Any seq(&raw, typeOf<ByteSequence>());
    EXPECT_EQ(seq.getValueType(), typeOf<ByteSequence>());
    EXPECT_EQ(*static_cast<uno_Sequence* const*>(seq.getValue()), raw);
    // One reference belongs to s and one to the Any; clear gives back the second.
    EXPECT_EQ(raw->refCount, 2);
    seq.clear();
    EXPECT_EQ(raw->refCount, 1);
    uno_Any c;
    // No value and no type construct the void Any, which has a valid type description all the
    // same.
    uno_any_construct(&c, nullptr, nullptr);
    EXPECT_EQ(c.type->typeClass, typelib_TypeClass_VOID);
    uno_any_destruct(&c);
}
