// Paths handed to the streams and the file-system operations as std::string and
// std::string_view: they arrive whole, so a path holding a NUL byte is refused as the
// operations refuse it in an rtl::OString, never cut short at the NUL.
#include "fs_fixture.hpp"

#include "hierarchy/helpers/file_system.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/file_out_stream.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <list>
#include <string>
#include <string_view>

using namespace com::dax::mirl;
using namespace fs_test;
using namespace std::string_literals;
using test_support::TempTree;

class StandardStringPaths : public TempTree {};

TEST_F(StandardStringPaths, OperationsTakeStandardStrings) {
    const std::string source = path("source.txt");
    const std::string copy = path("copy.txt");
    writeFile(source, "some text\n");

    EXPECT_EQ(file_helper::copyPath(copy, source, false), 0);
    EXPECT_EQ(readFile(copy), "some text\n");
    EXPECT_TRUE(file_helper::pathExists(std::string_view(copy)));
    std::list<rtl::OString> names;
    EXPECT_EQ(file_helper::readDirectory(m_root, names), 0);
    EXPECT_EQ(names.size(), 3u); // the two files and the fixture's owned/
    EXPECT_EQ(file_helper::movePath(path("moved.txt"), copy), 0);
    EXPECT_EQ(file_helper::deletePath(path("moved.txt")), 0);
    EXPECT_FALSE(file_helper::pathExists(path("moved.txt")));

    uno::Reference<io::XInputStream> in(new hierarchy::FileInStream(source));
    EXPECT_EQ(in->available(), 10);
    uno::Reference<io::XOutputStream> out(new hierarchy::FileOutStream(path("written")));
    out->writeBytes(uno::Sequence<int8_t>(4));
    out->closeOutput();
    EXPECT_EQ(readFile(path("written")), std::string(4, '\0'));
}

TEST_F(StandardStringPaths, NulInsideIsRefusedNotCutShort) {
    writeFile(path("victim"), "victim");
    const Snapshot before = snapshot(m_root);
    // Cut at the NUL, each would name the existing file "victim".
    const std::string victim = path("victim") + "\0.bak"s;
    const std::string fresh = path("fresh");

    EXPECT_EQ(file_helper::copyPath(victim, path("victim"), false), EINVAL);
    EXPECT_EQ(file_helper::copyPath(fresh, victim, false), EINVAL);
    EXPECT_EQ(file_helper::movePath(fresh, std::string_view(victim)), EINVAL);
    EXPECT_EQ(file_helper::deletePath(victim), EINVAL);
    EXPECT_FALSE(file_helper::pathExists(victim));

    // A stream on such a name opens nothing: the input reads nothing, and the output
    // neither creates nor truncates.
    uno::Reference<io::XInputStream> in(new hierarchy::FileInStream(victim));
    EXPECT_EQ(in->available(), 0);
    uno::Reference<io::XOutputStream> out(new hierarchy::FileOutStream(victim));
    EXPECT_THROW(out->writeBytes(uno::Sequence<int8_t>(1)), io::NotConnectedException);
    out.clear();
    EXPECT_EQ(snapshot(m_root), before);
}
