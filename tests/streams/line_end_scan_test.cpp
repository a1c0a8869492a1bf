// Every line-end finder that this processor can run against a byte-by-byte search: the
// first CR or LF of the range wherever it lies (in a vector step, across steps, near the
// end, in the last bytes searched one by one), the end when there is none, and never one
// in the bytes past the end, which a finder may read but must not report.
#include "hierarchy/streams/detail/line_end_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace com::dax::mirl::hierarchy::detail;

const char* firstTerminator(const char* from, const char* end) {
    return std::find_if(from, end, [](char c) { return c == '\n' || c == '\r'; });
}

// A buffer of `size` bytes and the overread after them, none of them a terminator.
std::vector<char> plainBuffer(size_t size) {
    return std::vector<char>(size + kLineEndScanOverread, 'x');
}

class LineEndFinders : public ::testing::Test {
protected:
    void SetUp() override { m_count = runnableLineEndFinders(m_finders); }
    NamedLineEndFinder m_finders[kMostLineEndFinders] = {};
    size_t m_count = 0;
};

TEST_F(LineEndFinders, FindTheFirstTerminatorWhereverItLies) {
    constexpr size_t kSize = 600;
    for (const char terminator : {'\n', '\r'}) {
        for (size_t start = 0; start < 40; ++start) {
            for (size_t at = start; at < kSize; ++at) {
                std::vector<char> buffer = plainBuffer(kSize);
                buffer[at] = terminator;
                if (at + 1 < kSize)
                    buffer[at + 1] = terminator == '\n' ? '\r' : '\n';
                const char* const from = buffer.data() + start;
                const char* const end = buffer.data() + kSize;
                for (size_t i = 0; i < m_count; ++i)
                    ASSERT_EQ(m_finders[i].find(from, end) - buffer.data(),
                              static_cast<std::ptrdiff_t>(at))
                        << m_finders[i].name << ", from " << start << ", terminator "
                        << int{terminator};
            }
        }
    }
}

TEST_F(LineEndFinders, IgnoreTerminatorsPastTheEnd) {
    for (size_t size = 0; size < 300; ++size) {
        std::vector<char> buffer = plainBuffer(size);
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end(), '\n');
        for (size_t i = 0; i < m_count; ++i)
            ASSERT_EQ(m_finders[i].find(buffer.data(), buffer.data() + size), buffer.data() + size)
                << m_finders[i].name << ", size " << size;
    }
}

// Random text with terminators now dense, now rare, searched line by line as the stream
// does: every finder stops where the reference does.
TEST_F(LineEndFinders, AgreeWithTheReferenceLineByLine) {
    std::mt19937 random(7);
    for (const int rarity : {2, 20, 200, 2000}) {
        std::uniform_int_distribution<int> pick(0, rarity);
        std::vector<char> buffer = plainBuffer(20000);
        for (size_t j = 0; j < 20000; ++j) {
            const int roll = pick(random);
            buffer[j] = roll == 0 ? '\n' : roll == 1 ? '\r' : static_cast<char>('a' + roll % 26);
        }
        const char* const end = buffer.data() + 20000;
        for (size_t i = 0; i < m_count; ++i) {
            for (const char* from = buffer.data(); from < end;) {
                const char* const expected = firstTerminator(from, end);
                ASSERT_EQ(m_finders[i].find(from, end), expected)
                    << m_finders[i].name << ", rarity " << rarity << ", offset "
                    << from - buffer.data();
                from = expected + 1;
            }
        }
    }
}

TEST_F(LineEndFinders, TheChosenOneIsTheWidest) {
    ASSERT_GE(m_count, 1u);
    EXPECT_EQ(lineEndFinder(), m_finders[m_count - 1].find);
}

} // namespace
