/*
 * Checks that code page 437 bytes map to distinct printable characters and back, that characters
 * outside the table are refused, and that UTF-8 encoding changes length at the right values.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace zelmora::platform {
namespace {

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it shows as a blank, the glyph byte 0x20 already has.
    for (int b = 1; b < 256; ++b) {
        const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(b));
        // Nothing from data can act on the terminal.
        EXPECT_GE(u, 0x20u) << b;
        // DEL and the C1 controls lie above the first bound, so they need their own check.
        EXPECT_FALSE(u >= 0x7F && u < 0xA0) << b;
        EXPECT_TRUE(seen.insert(u).second) << "glyph of " << b << " used twice";
        EXPECT_EQ(unicode_to_cp437(u), static_cast<std::uint8_t>(b)) << b;
    }
    EXPECT_EQ(cp437_to_unicode(0), U' ');
}

TEST(Cp437, TextWithoutAGlyphHasNoByte) {
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);  // euro sign
    EXPECT_EQ(unicode_to_cp437(U'\n'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(0x7F), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'é'), 0x82);
}

TEST(Cp437, Utf8TakesOneToFourBytesByTheCharactersSize) {
    // 0x7F, 0x7FF and 0xFFFF are the largest values that fit one, two and three bytes.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x2591, "\xE2\x96\x91"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const auto& [c, bytes] : cases) {
        // The leading x shows that existing text is kept.
        std::string out = "x";
        append_utf8(out, c);
        EXPECT_EQ(out, "x" + bytes) << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace zelmora::platform
