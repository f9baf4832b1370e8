// What the scan of a configuration file reports: where each setting is read
// from, as the engine reads it, and what a sysop should be told about the
// file.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/ini_scan.h"

namespace zelmora {
namespace {

// One finding as the tests compare it. The defaulted comparison takes in all three fields, so the
// wording of a message is checked to the letter, along with its line and whether it fails the
// file.
struct Said {
    std::size_t line;
    std::string text;
    bool fails;
    bool operator==(const Said&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Said.
// Without it a failed comparison would show the raw bytes of the struct.
void PrintTo(const Said& s, std::ostream* os) {
    *os << "{" << s.line << ", \"" << s.text << "\", " << (s.fails ? "fails" : "note") << "}";
}

// Keeps the order in which the scan reports, so a case with several findings must list them in
// that order.
std::vector<Said> oddities(const std::string& text) {
    std::vector<Said> said;
    for (const IniOddity& odd : scan_ini_text(text).oddities)
        said.push_back({odd.line, odd.text, odd.fails});
    return said;
}

TEST(IniScan, TellsWhatTheFileHidesOrMisspells) {
    const struct {
        const char* name;
        std::string text;
        std::vector<Said> said;
    } cases[] = {
        {"clean", "Sysop = Sam\r\n[Zelmora]\r\nDays Warning = 15\r\n; a comment\r\n\r\n", {}},
        {"another program's key in the shared section",
         "Sysop = Sam\r\nModem Port = 2\r\n[Zelmora]\r\n",
         {{2, "\"Modem Port\" is not a key of Zelmora's (another program may read it)", false}}},
        {"a slip of the keyboard in the shared section",
         "Syosp = Sam\r\n[Zelmora]\r\n",
         {{1, "\"Syosp\" is not a key Zelmora knows; the nearest is \"Sysop\"", true}}},
        {"any unknown key in our own section",
         "[Zelmora]\r\nAttachement = RENEW.TXT\r\n",
         {{2, "\"Attachement\" is not a key Zelmora knows; the nearest is \"Attachment\"", true}}},
        {"a repeated header continues the first section",
         "[Zelmora]\r\nLanguage = 1\r\n[Other]\r\nLanguage = 5\r\n[ZELMORA]\r\nlanguage = 2\r\n",
         {{6, "\"language\" is set again (first on line 2); Zelmora reads only the first", true}}},
        {"a number with words after it",
         "[Zelmora]\r\nDays Warning = 15 days\r\n",
         {{2, "\"Days Warning = 15 days\": the value is not a number; Zelmora reads it as 15",
           true}}},
        {"a pay level with its plus and a signed number",
         "Pay Level = 30+\r\n[Zelmora]\r\nLanguage = -1\r\n",
         {}},
        {"a pay level with two pluses",
         "Pay Level = 30++\r\n[Zelmora]\r\n",
         {{1, "\"Pay Level = 30++\": the value is not a number; Zelmora reads it as 30", true}}},
        {"a byte-order mark before a header",
         "\xEF\xBB\xBF[GLOBAL]\r\nSysop = Sam\r\n[Zelmora]\r\n",
         {{1,
           "the file begins with a UTF-8 byte-order mark, which Zelmora reads as part of the "
           "line, so it does not see the header \"[GLOBAL]\"; save the file without the mark (as "
           "plain ASCII or code page 437)",
           true}}},
        {"a byte-order mark before a comment",
         "\xEF\xBB\xBF; mine\r\n[Zelmora]\r\n",
         {{1,
           "the file begins with a UTF-8 byte-order mark, which Zelmora reads as part of the "
           "line; save the file without the mark (as plain ASCII or code page 437)",
           true}}},
        {"a misspelt section of ours",
         "Sysop = Sam\r\n[Zelmorx]\r\nLanguage = 1\r\n",
         {{2, "the section \"Zelmorx\" is not read; Zelmora's is \"Zelmora\"", true}}},
        {"other sections are other programs' business",
         "[Zelmora]\r\n[Mailer]\r\nColour = blue\r\nColour = red\r\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT, so one wrong case does not hide those after it; the trace
        // names the case.
        EXPECT_EQ(oddities(c.text), c.said);
    }
}

// The sources are indexed by setting, and an entry is empty when the file does not set it. Each is
// asserted before it is dereferenced.
TEST(IniScan, FindsEachSettingWhereTheEngineReadsIt) {
    const IniScan scan = scan_ini_text(
        "Sysop = Sam ; the sysop\r\n"
        "[Zel]\r\n"
        "Days Warning = 9\r\n"
        "Days Warning = 7\r\n"
        "[GLOBAL]\r\n"
        "Pay Level = 40\r\n");
    ASSERT_TRUE(scan.product_section);  // a header that begins the name counts
    const auto& sysop = scan.sources[index_of(SettingId::sysop_name)];
    ASSERT_TRUE(sysop);
    EXPECT_EQ(sysop->line, 1u);
    // The value ends before the semicolon, and the blank between them is trimmed.
    EXPECT_EQ(sysop->value, "Sam");
    const auto& days = scan.sources[index_of(SettingId::days_warning)];
    ASSERT_TRUE(days);
    EXPECT_EQ(days->line, 3u);
    EXPECT_EQ(days->value, "9");
    const auto& level = scan.sources[index_of(SettingId::pay_level)];
    ASSERT_TRUE(level);
    EXPECT_EQ(level->line, 6u);  // a [GLOBAL] header continues the lines before any header
    EXPECT_FALSE(scan.sources[index_of(SettingId::language)]);
    // A file with global keys alone has no product section.
    EXPECT_FALSE(scan_ini_text("Sysop = Sam\r\n").product_section);
}

// Swapping two neighbouring letters has no edit of its own: "Syosp" to "Sysop" costs two
// replacements. From an empty string the distance is the other's length, here 5.
TEST(IniScan, EditDistanceIgnoresCase) {
    EXPECT_EQ(edit_distance("Days Warnings", "Days Warning"), 1u);
    EXPECT_EQ(edit_distance("DAYS WARNING", "days warning"), 0u);
    EXPECT_EQ(edit_distance("Syosp", "Sysop"), 2u);
    EXPECT_EQ(edit_distance("", "Sysop"), 5u);
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
}

}  // namespace
}  // namespace zelmora
