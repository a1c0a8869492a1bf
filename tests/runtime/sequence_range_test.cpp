// The byte sequence as a standard range: range-for, the standard algorithms, and the
// copy-on-write rule kept through begin(), end() and data().
#include "hierarchy/runtime/uno/sequence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

using ByteSequence = com::dax::mirl::uno::Sequence<int8_t>;

namespace {

ByteSequence bytes(std::initializer_list<int8_t> values) {
    return ByteSequence(values.begin(), static_cast<int32_t>(values.size()));
}

std::vector<int8_t> contents(const ByteSequence& s) {
    return std::vector<int8_t>(s.begin(), s.end());
}

} // namespace

TEST(SequenceRange, RangeForAndAlgorithmsSeeEveryByte) {
    const ByteSequence s = bytes({3, -1, 7, 0, 2});
    int sum = 0;
    int count = 0;
    for (int8_t b : s) {
        sum += b;
        ++count;
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(sum, 11);
    EXPECT_EQ(s.size(), 5u);
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(std::distance(s.begin(), s.end()), 5);
    EXPECT_EQ(std::find(s.begin(), s.end(), 7) - s.begin(), 2);
    EXPECT_EQ(std::accumulate(s.cbegin(), s.cend(), 0), 11);
    EXPECT_EQ(s.data(), s.getConstArray());
    // std::size, std::data and std::empty go through the members.
    EXPECT_EQ(std::size(s), 5u);
    EXPECT_EQ(std::data(s), s.getConstArray());

    const ByteSequence none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.begin(), none.end());
    ByteSequence writableNone;
    EXPECT_EQ(writableNone.begin(), writableNone.end());
    for (int8_t& b : writableNone)
        b = 1; // never runs
    EXPECT_TRUE(writableNone.empty());

    static_assert(std::is_same_v<ByteSequence::value_type, int8_t>);
    static_assert(std::is_same_v<decltype(std::as_const(s).begin()), const int8_t*>);
}

TEST(SequenceRange, SortingAndWritingThroughIteratorsLeaveCopiesAlone) {
    ByteSequence s = bytes({5, -3, 9, 0, 5, 1});
    const ByteSequence before = s;
    ASSERT_TRUE(before.sharesBufferWith(s));

    std::sort(s.begin(), s.end());
    EXPECT_EQ(contents(s), (std::vector<int8_t>{-3, 0, 1, 5, 5, 9}));
    EXPECT_EQ(contents(before), (std::vector<int8_t>{5, -3, 9, 0, 5, 1}));
    EXPECT_FALSE(before.sharesBufferWith(s));

    // Range-for over a non-const sequence writes into its own buffer only.
    ByteSequence doubled = before;
    for (int8_t& b : doubled)
        b = static_cast<int8_t>(b * 2);
    EXPECT_EQ(contents(doubled), (std::vector<int8_t>{10, -6, 18, 0, 10, 2}));
    EXPECT_EQ(contents(before), (std::vector<int8_t>{5, -3, 9, 0, 5, 1}));

    // data() for writing unshares the same way, std::fill through the iterators too.
    ByteSequence filled = before;
    filled.data()[0] = 42;
    EXPECT_EQ(before[0], 5);
    ByteSequence zeroed = before;
    std::fill(zeroed.begin(), zeroed.end(), int8_t{0});
    EXPECT_EQ(std::count(zeroed.begin(), zeroed.end(), 0), 6);
    EXPECT_EQ(contents(before), (std::vector<int8_t>{5, -3, 9, 0, 5, 1}));

    // An exclusively owned buffer stays where it is: both ends belong to one buffer.
    int8_t* first = s.begin();
    EXPECT_EQ(s.end(), first + 6);
    EXPECT_EQ(s.data(), first);
}

TEST(SequenceRange, ReadingThroughConstAccessKeepsTheBufferShared) {
    const ByteSequence original = bytes({1, 2, 3});
    ByteSequence copy = original;
    int sum = 0;
    for (int8_t b : std::as_const(copy))
        sum += b;
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(std::as_const(copy).data(), original.getConstArray());
    EXPECT_TRUE(std::equal(std::as_const(copy).begin(), std::as_const(copy).end(), original.begin(),
                           original.end()));
    EXPECT_TRUE(copy.sharesBufferWith(original));
}
