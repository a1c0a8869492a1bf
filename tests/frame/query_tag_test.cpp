// The tag that makes a Reference ask its source for an interface, under its name
// uno::QUERY_INTERFACE and under the former spelling that stays for one release.
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xseekable.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

using namespace com::dax::mirl;

TEST(QueryTag, AsksTheObjectForEachInterface) {
    test_support::ScratchDir dir;
    // Declared after the directory, so the stream is released before the directory object goes
    // away.
    const uno::Reference<hierarchy::XLineInputStream> lines(
        new hierarchy::FileInStream(dir.write("text", "one\ntwo\n")));

    const uno::Reference<io::XSeekable> seekable(lines, uno::QUERY_INTERFACE);
    ASSERT_TRUE(seekable.is());
    // Two lines of three letters, each with its newline: 2 * 4 = 8 bytes.
    EXPECT_EQ(seekable->getLength(), 8);
    // Passes a raw interface pointer, where the query above passed a Reference.
    const uno::Reference<io::XInputStream> in(seekable.get(), uno::QUERY_INTERFACE);
    ASSERT_TRUE(in.is());
    // Nothing has been read, so all 8 bytes are still ahead.
    EXPECT_EQ(in->available(), 8);
    // An interface the object lacks and a null source both give an empty Reference, not an
    // exception.
    EXPECT_FALSE(uno::Reference<awt::XBitmap>(lines, uno::QUERY_INTERFACE).is());
    EXPECT_FALSE(uno::Reference<io::XSeekable>(nullptr, uno::QUERY_INTERFACE).is());
}

TEST(QueryTag, FormerSpellingStillCompilesAndMeansTheSame) {
    test_support::ScratchDir dir;
    const uno::Reference<hierarchy::XLineInputStream> lines(
        new hierarchy::FileInStream(dir.write("text", "one\n")));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    static_assert(uno::UNO_QUERY == uno::QUERY_INTERFACE);
    const uno::Reference<io::XSeekable> seekable(lines, uno::UNO_QUERY);
    const uno::Reference<awt::XBitmap> bitmap(lines, uno::UNO_QUERY);
#pragma GCC diagnostic pop
    // Both queries go to the same stream, so the two spellings must yield equal references.
    EXPECT_EQ(seekable, uno::Reference<io::XSeekable>(lines, uno::QUERY_INTERFACE));
    EXPECT_FALSE(bitmap.is());
}
