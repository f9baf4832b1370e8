// @-code expansion: every code, widths, column padding, what passes through
// untouched, and the cut at the end of the output area.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/clock.h"
#include "run/template_expander.h"
#include "tests/run/run_fixture.h"

namespace zelmora {
namespace {

using run_test::RunFixture;

// Fixture for expansions that take their values from a loaded run, with a known subscriber and
// attachment set over it.
class Expander : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        load();
        // A full path in mixed case: the code for it shows only the file name, in capitals.
        settings->store(SettingId::attachment, "C:\\FILES\\renew.zip");
        run->subscriber().name = "JOHN SMITH";
        run->subscriber().classification.expiry_date = CalendarDate(3, 5, 1996);
        // Set directly, not worked out from the expiry date above; four digits are needed to show
        // the thousands comma.
        run->subscriber().classification.days_left = 1234;
    }
    // The values are gathered from the run at each call, so a test can change the subscriber
    // between two calls and see the change in the second. An area of 160 holds 159 characters of
    // text.
    std::string expand(std::string_view line) {
        const TemplateExpander expander(template_values(*run));
        return expander.expand(line, 160);
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Code {
    const char* name;
    const char* line;
    const char* expected;
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const Code& c, std::ostream* os) {
    *os << c.name;
}

// Adds only the parameter interface, since the fixture already brings the test base class that
// TestWithParam would bring a second time.
class ExpanderCodes : public Expander, public ::testing::WithParamInterface<Code> {};

TEST_P(ExpanderCodes, ExpandsToItsValue) {
    EXPECT_EQ(expand(GetParam().line), GetParam().expected);
}

// Columns count from 1, so COL:10 after "ab" adds 7 blanks and the bar lands in column 10. After 9
// characters there is still one blank, and 12 characters, 3 past the ninth, get 3. Colour codes
// take no column: one visible star leaves 8 blanks. Code names are case-sensitive. An @ in running
// text pairs with the next one, even the one that would open a code, so that code stays as typed.
INSTANTIATE_TEST_SUITE_P(
    Subscriber, ExpanderCodes,
    ::testing::Values(
        Code{"User", "Dear @USER@.", "Dear JOHN SMITH."}, Code{"First", "@FIRST@", "JOHN"},
        Code{"Last", "@LAST@", "SMITH"}, Code{"BoardName", "@BOARDNAME@", "Night Owl BBS"},
        Code{"SysopName", "@SYSOPNAME@", "Sam Sysop"},
        Code{"ExpiryDate", "@EXPIRYDATE@", "3/5/1996"}, Code{"ExpiryDow", "@EXPIRYDOW@", "Tuesday"},
        Code{"ExpiryMonth", "@EXPIRYMONTH@", "3"},
        Code{"ExpiryMonthName", "@EXPIRYMONTHNAME@", "March"},
        Code{"ExpiryYear", "@EXPIRYYEAR@", "96"},
        Code{"ExpiryFullYear", "@EXPIRYFULLYEAR@", "1996"},
        Code{"ExpiryFullDate", "@EXPIRYFULLDATE@", "March 5th, 1996"},
        Code{"DaysLeft", "@DAYSLEFT@ days", "1,234 days"},
        Code{"AttachFile", "@ATTACHFILE@", "RENEW.ZIP"},
        Code{"LongestNameWins", "@USERNAME@", "JOHN SMITH"},
        Code{"RestUpToTheCloseIgnored", "@USER junk@!", "JOHN SMITH!"},
        Code{"WidthPadsRight", "[@USER:20@]", "[JOHN SMITH          ]"},
        Code{"NegativeWidthPadsLeft", "[@USER:-20@]", "[          JOHN SMITH]"},
        Code{"WidthCuts", "[@USER:4@]", "[JOHN]"},
        Code{"NegativeWidthCuts", "[@USER:-4@]", "[JOHN]"},
        Code{"WidthZero", "[@USER:0@]", "[JOHN SMITH]"},
        Code{"ColourCodesPass", "@X0E*@X0F @1F@x", "@X0E*@X0F @1F@x"},
        Code{"ColourCountsNoColumns", "@X0E*@X0F@COL:10@|", "@X0E*@X0F        |"},
        Code{"ColPadsToTheColumn", "ab@COL:10@|", "ab       |"},
        Code{"ColJustBeforeStillOneBlank", "abcdefghi@COL:10@|", "abcdefghi |"},
        Code{"ColPastTheColumn", "abcdefghijkl@COL:10@|", "abcdefghijkl   |"},
        Code{"UnknownCodeStays", "@FOO@ and @user@", "@FOO@ and @user@"},
        Code{"LoneAtStays", "sam@host.com", "sam@host.com"},
        Code{"AtInTextEatsTheNextCode", "mail sam@host.com @USER@", "mail sam@host.com @USER@"},
        Code{"MoreCodePasses", "@MORE@", "@MORE@"}),
    [](const ::testing::TestParamInfo<Code>& test) { return std::string(test.param.name); });

// The first name ends at the first blank and the last name starts after the last, so a run of
// blanks between them leaves none in front of "LEE".
TEST_F(Expander, ANameWithoutABlankIsBothFirstAndLast) {
    run->subscriber().name = "CHER";
    EXPECT_EQ(expand("@FIRST@/@LAST@"), "CHER/CHER");
    run->subscriber().name = "ANN   LEE";
    EXPECT_EQ(expand("@LAST@"), "LEE");
}

// Text put in for a code is not scanned again, so a name that looks like a code comes out as it
// is.
TEST_F(Expander, AValueIsNeverExpandedAgain) {
    run->subscriber().name = "@SYSOPNAME@ X";
    EXPECT_EQ(expand("@USER@"), "@SYSOPNAME@ X");
}

// The sign stands outside the grouping: -1234 gets its comma after the 1, and -1 gets none.
TEST_F(Expander, DaysLeftIsSignedWithThousands) {
    run->subscriber().classification.days_left = -1;
    EXPECT_EQ(expand("@DAYSLEFT@"), "-1");
    run->subscriber().classification.days_left = -1234;
    EXPECT_EQ(expand("@DAYSLEFT@"), "-1,234");
}

// The short year is the remainder by 100 without a leading zero: 2005 gives 5, not 05.
TEST_F(Expander, YearsAreShownAsPlainNumbers) {
    run->subscriber().classification.expiry_date = CalendarDate(12, 22, 2005);
    EXPECT_EQ(expand("@EXPIRYYEAR@ @EXPIRYFULLDATE@"), "5 December 22nd, 2005");
}

TEST_F(Expander, ColumnsAboveEightyCountAsEighty) {
    // 90 is held to 80: 79 columns before the bar, less the 2 of "ab", leaves 77 blanks.
    EXPECT_EQ(expand("ab@COL:90@|"), "ab" + std::string(77, ' ') + "|");
}

// Today's codes, against the C library's own reading of the local date.
TEST_F(Expander, TodaysCodesShowTheSystemDate) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the test's own struct, not the shared one localtime returns, which a later call could
    // overwrite.
    localtime_r(&now, &local);
    char month_name[32], weekday[32];
    // The names follow the C locale of the process, so the comparison needs one with English
    // names.
    std::strftime(month_name, sizeof month_name, "%B", &local);
    std::strftime(weekday, sizeof weekday, "%A", &local);
    const int month = local.tm_mon + 1;
    const int year = local.tm_year + 1900;
    const std::string date =
        std::to_string(month) + "/" + std::to_string(local.tm_mday) + "/" + std::to_string(year);
    EXPECT_EQ(expand("@DATE@"), date);
    EXPECT_EQ(expand("@MONTH@ @MONTHNAME@ @DOW@"),
              std::to_string(month) + " " + month_name + " " + weekday);
    EXPECT_EQ(expand("@YEAR@ @FULLYEAR@"), std::to_string(year % 100) + " " + std::to_string(year));
    // Only the month name and the blank after it are compared; the day's ending and the year are
    // checked with fixed dates elsewhere.
    EXPECT_EQ(expand("@FULLDATE@").substr(0, std::string(month_name).size() + 1),
              std::string(month_name) + " ");
}

struct Clock {
    int hour;
    int minute;
    const char* twelve;
    const char* army;
};

// Pads the minute to two digits, so five past midnight reads 0:05.
void PrintTo(const Clock& c, std::ostream* os) {
    *os << c.hour << (c.minute < 10 ? ":0" : ":") << c.minute;
}

// Needs no board: both texts are made from a time passed in.
class ExpanderClock : public ::testing::TestWithParam<Clock> {};

TEST_P(ExpanderClock, TimeOfDayTexts) {
    platform::DosTime t;
    t.hour = GetParam().hour;
    t.minute = GetParam().minute;
    EXPECT_EQ(twelve_hour_time(t), GetParam().twelve);
    EXPECT_EQ(army_time(t), GetParam().army);
}

// Hours 0 and 12 both show as 12, told apart by am and pm, and 15 becomes 15 - 12 = 3. The 24-hour
// text pads the minutes but not the hour.
INSTANTIATE_TEST_SUITE_P(
    Times, ExpanderClock,
    ::testing::Values(Clock{0, 5, "12:05am.", "0:05"}, Clock{11, 59, "11:59am.", "11:59"},
                      Clock{12, 0, "12:00pm.", "12:00"}, Clock{15, 7, "3:07pm.", "15:07"},
                      Clock{23, 30, "11:30pm.", "23:30"}),
    [](const ::testing::TestParamInfo<Clock>& test) {
        // An h in place of the colon, which a test name may not contain.
        return "At" + std::to_string(test.param.hour) + "h" + std::to_string(test.param.minute);
    });

// The minute may turn while the codes expand, so the clock is read on both sides and a match with
// either reading will do.
TEST_F(Expander, TimeCodesReadTheClock) {
    const platform::DosTime before = platform::dos_time();
    const std::string army = expand("@ARMYTIME@");
    const std::string twelve = expand("@TIME@");
    const platform::DosTime after = platform::dos_time();
    EXPECT_TRUE(army == army_time(before) || army == army_time(after)) << army;
    EXPECT_TRUE(twelve == twelve_hour_time(before) || twelve == twelve_hour_time(after)) << twelve;
}

// The expansion from values alone: no board, no clock.
TEST(ExpanderValues, FillsEveryCodeFromTheValuesGiven) {
    // Every value is set by hand, so the expected weekdays and endings are fixed, a leap day among
    // them.
    TemplateValues v;
    v.user_name = "ANN LEE";
    v.expiry_date = CalendarDate(2, 29, 2024);
    v.days_left = -3;
    v.board_name = "Night Owl BBS";
    v.sysop_name = "Sam Sysop";
    v.attachment = "C:\\FILES\\renew.zip";
    v.today = CalendarDate(12, 25, 2026);
    platform::DosTime at;
    at.hour = 0;
    at.minute = 5;
    v.time = at;
    // One expander serves all the lines, and columns start again with each call. In the 16-byte
    // area below, COL:20 is held to 15: the padded name and the bar take 10 characters, and 4
    // blanks bring the second bar to column 15.
    const TemplateExpander expander(v);
    EXPECT_EQ(expander.expand("@FIRST@ @LAST@ of @BOARDNAME@ (@SYSOPNAME@)"),
              "ANN LEE of Night Owl BBS (Sam Sysop)");
    EXPECT_EQ(expander.expand("@EXPIRYFULLDATE@ @EXPIRYDOW@ @EXPIRYYEAR@ @DAYSLEFT@"),
              "February 29th, 2024 Thursday 24 -3");
    EXPECT_EQ(expander.expand("@DATE@ @FULLDATE@ @DOW@ @YEAR@"),
              "12/25/2026 December 25th, 2026 Friday 26");
    EXPECT_EQ(expander.expand("@TIME@ @ARMYTIME@ @ATTACHFILE@"), "12:05am. 0:05 RENEW.ZIP");
    // In a 16-byte area a width is held to the 15 characters it can fill.
    EXPECT_EQ(expander.expand("@USER:-9@|@COL:20@|", 16), "  ANN LEE|    |");
}

TEST_F(Expander, AnExpansionStopsAt159Characters) {
    EXPECT_EQ(expand(std::string(300, 'x')), std::string(159, 'x'));
    // The width is held to 159 as well: 10 characters of name and 149 blanks.
    EXPECT_EQ(expand("@USER:300@"), "JOHN SMITH" + std::string(149, ' '));
    // Unlike a colour code, a value is cut in the middle: 150 dashes leave room for 9 of its 10
    // characters, and nothing for the second code.
    EXPECT_EQ(expand(std::string(150, '-') + "@USER@@USER@"), std::string(150, '-') + "JOHN SMIT");
    // A colour code that no longer fits is left out whole.
    EXPECT_EQ(expand(std::string(157, '-') + "@X0F!"), std::string(157, '-'));
    // 155 + 4 = 159 just fits, and the "!" finds no room. With 157 dashes the code would need 161,
    // and the "!" after it is dropped too, though there was room for it: the expansion ends at the
    // code that does not fit.
    EXPECT_EQ(expand(std::string(155, '-') + "@X0F!"), std::string(155, '-') + "@X0F");
}

}  // namespace
}  // namespace zelmora
