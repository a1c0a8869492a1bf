// Colour resolution against a real X server: every name of the generated table, the names
// the server knows beyond the colour database, and a set of "#" and "rgb:" forms give the
// same colour locally as through XParseColor, and a holder with a display gives the same
// blocks as one without.
#include "hierarchy/bitmap/detail/local_colour_parser.hpp"
#include "icon_test_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

// After the test framework: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

using namespace com::dax::mirl::hierarchy::detail;

namespace {

struct NamedColour {
    const char* name;
    uint8_t red, green, blue;
};
constexpr NamedColour kTableNames[] = {
#include "hierarchy/bitmap/detail/colour_name_table.inc"
};

// XParseColor on the display's default colormap with a cleared colour record, as the
// library asks it; nothing when it fails.
std::optional<Rgb16> parseWithServer(void* display, const std::string& text) {
    auto* x = static_cast<Display*>(display);
    XColor colour{};
    colour.flags = DoRed | DoGreen | DoBlue;
    if (!XParseColor(x, DefaultColormap(x, DefaultScreen(x)), text.c_str(), &colour))
        return std::nullopt;
    return Rgb16{colour.red, colour.green, colour.blue};
}

void* displayOrSkip() {
    return icon_test::testDisplay();
}

void expectSameAsServer(void* display, const std::string& text) {
    const std::optional<Rgb16> local = parseColourLocally(text);
    const std::optional<Rgb16> server = parseWithServer(display, text);
    ASSERT_EQ(local.has_value(), server.has_value()) << "«" << text << "»";
    if (local) {
        EXPECT_TRUE(*local == *server) << "«" << text << "»";
    }
}

} // namespace

TEST(ColoursOnAServer, EveryTableNameResolvesAsTheServerResolvesIt) {
    void* display = displayOrSkip();
    if (!display)
        GTEST_SKIP() << "no X display";
    for (const NamedColour& entry : kTableNames) {
        std::string name = entry.name;
        expectSameAsServer(display, name);
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        expectSameAsServer(display, upper);
        expectSameAsServer(display, " " + name);
        expectSameAsServer(display, name + " ");
    }
}

// Names the server knows beside the X colour database: the web colour keywords and the
// server's "web" and "x11" variants, in the spellings it accepts. Without a display the
// holder gives each the server's colour; the misspellings resolve nowhere.
TEST(ColoursOnAServer, NamesBeyondTheColourDatabaseResolveWithoutADisplay) {
    void* display = displayOrSkip();
    if (!display)
        GTEST_SKIP() << "no X display";
    const char* known[] = {
        "crimson",  "Aqua",      "FUCHSIA",        "indigo",        "Lime",       "olive",
        "silver",   "teal",      "rebecca purple", "RebeccaPurple", "web gray",   "WebGrey",
        "web grey", "webgray",   "Web Green",      "WebMaroon",     "web purple", "x11 green",
        "X11Green", "X11Maroon", "x11 maroon",     "x11 purple",    "X11 Grey",   "x11gray"};
    for (const char* text : known) {
        SCOPED_TRACE(text);
        const std::optional<Rgb16> server = parseWithServer(display, text);
        ASSERT_TRUE(server.has_value()) << "the server knows «" << text << "»";
        expectSameAsServer(display, text);
        const icon_test::Colour8 local = icon_test::colourOfValue(text);
        EXPECT_EQ(local.red, server->red >> 8);
        EXPECT_EQ(local.green, server->green >> 8);
        EXPECT_EQ(local.blue, server->blue >> 8);
    }
    for (const char* text :
         {"web  gray", " crimson", "crimson ", "rebecca  purple", "rebec capurple", "x 11 green",
          "x11-green", "web_maroon", "webb gray"})
        expectSameAsServer(display, text);
}

TEST(ColoursOnAServer, HexAndRgbFormsResolveAsTheServerResolvesThem) {
    void* display = displayOrSkip();
    if (!display)
        GTEST_SKIP() << "no X display";
    const char* forms[] = {"#f00",
                           "#F0a",
                           "#123456",
                           "#abcdef012",
                           "#0123456789AB",
                           "#FFFFFFFFFFFF",
                           "#",
                           "#1",
                           "#12",
                           "#1234",
                           "#12345",
                           "#1234567",
                           "#ggg",
                           "#ff0000 ",
                           " #ff0000",
                           "#ff0000 s bg",
                           "rgb:f/0/0",
                           "rgb:ff/80/0",
                           "rgb:fff/800/0",
                           "rgb:ffff/8000/1",
                           "RGB:1/2/3",
                           "Rgb:a/B/c",
                           "rgb:1/2/3/",
                           "rgb:1/2/3/xyz",
                           "rgb:1/2/3//",
                           "rgb:1/2/",
                           "rgb:1//3",
                           "rgb:/0/0",
                           "rgb:12345/0/0",
                           "rgb:1/2/3x",
                           "rgb:1/2/3 ",
                           "rgb: 1/2/3",
                           "rgb:+1/2/3",
                           "rgb:0001/2/3",
                           "rgb:01/02/03",
                           "",
                           "x",
                           "none",
                           "gray 60",
                           "cadet  blue"};
    for (const char* form : forms)
        expectSameAsServer(display, form);
    // Differs by design: given "rgb:" with two components, XParseColor reads past the end
    // of the text into what an earlier call left behind, so its answer depends on the
    // calls before it (after «rgb:5/6/7», «rgb:1/2» gives 1111 2222 7777). The local
    // path always refuses such a text, as XParseColor does in a fresh process.
    EXPECT_FALSE(parseColourLocally("rgb:1/2").has_value());
    EXPECT_FALSE(parseColourLocally("rgb:1").has_value());
    // Random hex and rgb: forms of every length.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const char* digits = "0123456789abcdefABCDEF";
    for (int i = 0; i < 400; ++i) {
        const size_t perComponent = 1 + next() % 4;
        std::string hex = "#", rgb = "rgb:";
        for (int c = 0; c < 3; ++c) {
            for (size_t d = 0; d < perComponent; ++d) {
                hex += digits[next() % 22];
                rgb += digits[next() % 22];
            }
            if (c < 2)
                rgb += '/';
        }
        expectSameAsServer(display, hex);
        expectSameAsServer(display, rgb);
    }
}

TEST(ColoursOnAServer, HolderWithADisplayMatchesTheLocalResult) {
    void* display = displayOrSkip();
    if (!display)
        GTEST_SKIP() << "no X display";
    for (const char* name : {"named.xpm", "two_pixels.xpm", "badge.pm"}) {
        SCOPED_TRACE(name);
        const icon_test::Decoded withDisplay = icon_test::decode(icon_test::fixture(name), display);
        const icon_test::Decoded local = icon_test::decode(icon_test::fixture(name));
        EXPECT_EQ(withDisplay.image, local.image);
        EXPECT_EQ(withDisplay.mask, local.mask);
    }
    const icon_test::Colour8 red = icon_test::colourOfValue("red s bg", display);
    EXPECT_EQ(red.red, 0xFF);
    const icon_test::Colour8 unknown = icon_test::colourOfValue("nosuchcolour m white", display);
    EXPECT_EQ(unknown.red + unknown.green + unknown.blue, 0) << "unresolved colours are black";
    const icon_test::Colour8 cie = icon_test::colourOfValue("CIEXYZ:0.3/0.3/0.3", display);
    EXPECT_NE(cie.red, 0) << "forms beyond the local ones go to the server with a display";
}

// Each distinct text is asked of the server once per connection; the answers of a
// connection go with it when it is closed, and a new connection asks again. A question
// to the server shows as a step of the connection's request number.
TEST(ColoursOnAServer, RememberedAnswersBelongToTheirConnection) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name || !displayOrSkip())
        GTEST_SKIP() << "no X display";
    // The shared test connection stays open, so that closing the last client does not make
    // the server reset while the next round connects.
    for (int round = 0; round < 3; ++round) {
        Display* display = XOpenDisplay(name);
        ASSERT_NE(display, nullptr);
        for (const char* text : {"red", "Steel Blue", "nosuchcolour", "rgb:12/34/56"}) {
            SCOPED_TRACE(text);
            const bool askedOfServer = std::string(text).rfind("rgb:", 0) != 0;
            const unsigned long before = XNextRequest(display);
            const icon_test::Colour8 a = icon_test::colourOfValue(text, display);
            const unsigned long afterFirst = XNextRequest(display);
            const icon_test::Colour8 b = icon_test::colourOfValue(text, display);
            EXPECT_EQ(afterFirst != before, askedOfServer) << "round " << round;
            EXPECT_EQ(XNextRequest(display), afterFirst) << "the second answer is remembered";
            const std::optional<Rgb16> server = parseWithServer(display, text);
            const icon_test::Colour8 expected =
                server ? icon_test::Colour8{uint8_t(server->red >> 8), uint8_t(server->green >> 8),
                                            uint8_t(server->blue >> 8)}
                       : icon_test::Colour8{};
            EXPECT_EQ(a.red, expected.red);
            EXPECT_EQ(a.green, expected.green);
            EXPECT_EQ(a.blue, expected.blue);
            EXPECT_EQ(b.red, a.red);
            EXPECT_EQ(b.green, a.green);
            EXPECT_EQ(b.blue, a.blue);
        }
        XCloseDisplay(display); // drops the connection's answers through its close notice
    }
}

// XParseColor answers a two-component "rgb:" text with what an earlier call left behind;
// with a display such a text does not resolve (black), as without one.
TEST(ColoursOnAServer, AMalformedRgbTextNeverTakesAnEarlierColour) {
    void* display = displayOrSkip();
    if (!display)
        GTEST_SKIP() << "no X display";
    const icon_test::Colour8 full = icon_test::colourOfValue("rgb:5/6/7", display);
    EXPECT_EQ(full.red, 0x55);
    EXPECT_EQ(full.blue, 0x77);
    const icon_test::Colour8 cut = icon_test::colourOfValue("rgb:1/2", display);
    EXPECT_EQ(cut.red + cut.green + cut.blue, 0);
    const icon_test::Colour8 upper = icon_test::colourOfValue("RGB:f/f/f", display);
    EXPECT_EQ(upper.red & upper.green & upper.blue, 0xFF);
}
