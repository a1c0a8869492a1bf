// hierarchy-icon with a real X display: colour names are resolved by the server, and the
// tool's output matches what the library gives with the same display.
#include "tool_runner.hpp"

#include "support/byte_sequences.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include "hierarchy/bitmap/bitmap_holder.hpp"

#include <gtest/gtest.h>

// Xlib defines macros such as None and Bool, so it comes after the test framework.
#include <X11/Xlib.h>

#include <cstdlib>

namespace hier = com::dax::mirl::hierarchy;

using test_support::bytesOf;

namespace {

const char* displayName() {
    const char* name = std::getenv("DISPLAY");
    return name && *name ? name : nullptr;
}

} // namespace

TEST(IconToolOnADisplay, DecodesWithTheDisplayFromTheEnvironmentOrTheOption) {
    const char* name = displayName();
    if (!name)
        GTEST_SKIP() << "needs an X display ($DISPLAY)";
    Display* display = XOpenDisplay(name);
    ASSERT_NE(display, nullptr) << name;
    test_support::ScratchDir dir;
    const std::string examples = ICON_EXAMPLES_DIR;
    for (const char* icon : {"folder.xpm", "document.xpm2", "medal.pm"}) {
        const std::string file = examples + "/" + icon;
        std::vector<uint8_t> expected;
        {
            com::dax::mirl::uno::Reference<com::dax::mirl::awt::XBitmap> bitmap(
                new hier::VOVArurevIdorav(display, rtl::OString(file.c_str())));
            expected = bytesOf(bitmap->getDIB());
        }
        const ToolRun fromEnvironment =
            runIconTool({"--display", file, "--image", dir.pathOf("env.bmp")}, name);
        const ToolRun fromOption = runIconTool(
            {file, std::string("--display=") + name, "--image", dir.pathOf("opt.bmp")}, nullptr);
        const ToolRun byDefault = runIconTool({file, "--image", dir.pathOf("def.bmp")}, name);
        const ToolRun withoutDisplay = runIconTool({file, "--no-display"}, name);
        for (const ToolRun* run : {&fromEnvironment, &fromOption, &byDefault}) {
            EXPECT_EQ(run->status, 0) << icon << run->err;
            EXPECT_EQ(run->err, "") << icon;
            EXPECT_EQ(run->out, withoutDisplay.out) << icon;
        }
        // Local colour resolution gives the server's blocks on these icons.
        EXPECT_EQ(test_support::readFileBytes(dir.pathOf("def.bmp")), expected) << icon;
        EXPECT_EQ(test_support::readFileBytes(dir.pathOf("env.bmp")), expected) << icon;
        EXPECT_EQ(test_support::readFileBytes(dir.pathOf("opt.bmp")), expected) << icon;
    }
    XCloseDisplay(display);
}
