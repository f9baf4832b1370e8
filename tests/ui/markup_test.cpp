/*
 * Checks the text markup from its smallest part upwards: single hex digits, colour pairs, whole
 * colour codes, and then the functions that expand, strip or step over codes in a string. A code
 * counts only in its exact form; anything else is ordinary text that must survive. Most tests walk
 * a table of cases and print the failing input. The grouping of large numbers is tested at the end
 * and uses no markup.
 */
#include "ui/markup.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zelmora {
namespace {

// The expected value is worked out apart from the function for all 256 bytes, so a stray character
// taken as a digit fails too: 'b' gives 11, 'g' stays at -1.
TEST(HexDigit, ValueOverEveryByte) {
    for (int c = 0; c < 256; ++c) {
        int expected = -1;
        if (c >= '0' && c <= '9') expected = c - '0';
        if (c >= 'A' && c <= 'F') expected = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') expected = c - 'a' + 10;
        EXPECT_EQ(hex_digit_value(c), expected) << "byte " << c;
    }
    EXPECT_EQ(hex_digit_value(-1), -1);
}

// Digits come out in upper case only, although both cases are read.
TEST(HexDigit, CharRoundTripsAndRejectsOutOfRange) {
    const std::string digits = "0123456789ABCDEF";
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(hex_digit_char(n), digits[static_cast<std::size_t>(n)]);
        EXPECT_EQ(hex_digit_value(hex_digit_char(n)), n);
    }
    EXPECT_EQ(hex_digit_char(-1), -1);
    EXPECT_EQ(hex_digit_char(16), -1);
}

// Only the first two characters decide, so "1F@" passes. A "$" counts as a colour digit in either
// place.
TEST(ColourPair, NeedsTwoColourDigits) {
    struct Case {
        std::string text;
        bool pair;
    };
    const Case cases[] = {
        {"1F", true}, {"$4", true},  {"$$", true},  {"aB", true},  {"0", false},
        {"", false},  {"1G", false}, {"G1", false}, {"X1", false}, {"1F@", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_colour_pair(c.text), c.pair) << c.text;
}

// The long form is "@X" and a pair with no closing mark; the short form needs its closing "@", so
// "@1F" fails. The X must be a capital, and the background comes first.
TEST(ColourCode, BothFormsAndTheInvalidOnes) {
    struct Case {
        std::string text;
        bool code;
        char background;
        char foreground;
    };
    const Case cases[] = {
        {"@X1F", true, '1', 'F'},     {"@1F@", true, '1', 'F'}, {"@$4@", true, '$', '4'},
        {"@X$$rest", true, '$', '$'}, {"@xa1", false, 0, 0},    {"@x1F", false, 0, 0},
        {"@1G@", false, 0, 0},        {"@1F", false, 0, 0},     {"@1", false, 0, 0},
        {"@1F#", false, 0, 0},        {"X1F@", false, 0, 0},    {"@XX1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto code = colour_code_at(c.text);
        // Stops at the first mismatch, since the digits below mean something only when a code was
        // expected.
        ASSERT_EQ(code.has_value(), c.code) << c.text;
        if (code) {
            EXPECT_EQ(code->background, c.background) << c.text;
            EXPECT_EQ(code->foreground, c.foreground) << c.text;
        }
    }
}

// The background is the high half of the attribute and the foreground the low half. On 0x17, '$'
// and '4' keep the 1 and replace the 7, giving 0x14.
TEST(ColourCode, DollarKeepsThatHalfOfTheCurrentColour) {
    EXPECT_EQ(apply_colour_code({'$', '4'}, 0x17), 0x14);
    EXPECT_EQ(apply_colour_code({'4', '$'}, 0x17), 0x47);
    EXPECT_EQ(apply_colour_code({'$', '$'}, 0x17), 0x17);
    EXPECT_EQ(apply_colour_code({'1', 'f'}, 0x00), 0x1F);
}

TEST(ExpandHotKeys, MarkersBecomeColourCodes) {
    struct Case {
        std::string source;
        int hot_colour;
        std::string expanded;
        int visible;
    };
    const Case cases[] = {
        {"~Yes", 0x4E, "@$E@Y@$$@es", 3},
        {"  ~No  ", 0x04, "  @$4@N@$$@o  ", 6},
        // Only the foreground half of the hot colour counts.
        {"O~ff", 0xF1, "O@$1@f@$$@f", 3},
        // Codes already there are copied and not counted.
        {"@X1F~Go", 0x04, "@X1F@$4@G@$$@o", 2},
        {"no marker", 0x04, "no marker", 9},
        // A trailing "~" ends the copy.
        {"End~", 0x04, "End", 3},
        {"~", 0x04, "", 0},
        {"", 0x04, "", 0},
        // Every "~" marks the character after it.
        {"~a~b", 0x0C, "@$C@a@$$@@$C@b@$$@", 2},
    };
    for (const Case& c : cases) {
        // The old content must be gone afterwards, even for an empty source: the result replaces
        // the string and is not appended.
        std::string out = "left over";
        EXPECT_EQ(expand_hot_keys(out, c.hot_colour, c.source), c.visible) << c.source;
        EXPECT_EQ(out, c.expanded) << c.source;
    }
}

// In "@@X1F@" the first "@" starts no code and stays, "@X1F" is dropped and the last "@" is left
// over, hence "@@". A "~" is no colour code and is kept.
TEST(StripMarkup, DropsCodesKeepsEverythingElse) {
    struct Case {
        std::string source;
        std::string stripped;
    };
    const Case cases[] = {
        {"@X1FHello@$$@", "Hello"},
        {"~Yes", "~Yes"},
        {"@x1Fa", "@x1Fa"},
        {"@1G@a", "@1G@a"},
        {"ends in @1", "ends in @1"},
        {"@@X1F@", "@@"},
        {"a@b", "a@b"},
        {"@X$7<@X$Fend@X$7-@X$Fof@X$7-@X$Ffile@X$7>", "<end-of-file>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strip_markup(c.source), c.stripped) << c.source;
        EXPECT_EQ(visible_length(c.source), static_cast<int>(c.stripped.size())) << c.source;
    }
}

// Offsets count bytes, n counts shown characters. For n = 2 the result is 6, in front of the
// second code; for n = 3 that code is passed on the way to "C", giving 11. A count beyond the text
// ends at its length, and 0 does not even pass a leading code.
TEST(SkipVisible, StopsAfterTheNthShownCharacter) {
    const std::string s = "@X1FAB@X2ECD";
    struct Case {
        int n;
        std::size_t offset;
    };
    const Case cases[] = {{1, 5}, {2, 6}, {3, 11}, {4, 12}, {10, 12}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(skip_visible(s, c.n), c.offset) << c.n;
    EXPECT_EQ(skip_visible("", 3), 0u);
    EXPECT_EQ(skip_visible("abc@X1F", 3), 3u);
}

// The sign is no digit: -999 gets no comma. INT32_MIN is included because its positive value does
// not fit in 32 bits.
TEST(FormatThousands, GroupsOfThreeFromTheRight) {
    struct Case {
        std::int32_t value;
        std::string text;
    };
    const Case cases[] = {
        {0, "0"},
        {100, "100"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {1234567, "1,234,567"},
        {INT32_MAX, "2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_thousands(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace zelmora
