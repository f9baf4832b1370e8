// The transaction log composed from the run's classified users: every line,
// written out, without a file.
#include "run/transaction_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/classified_user.h"

namespace zelmora {
namespace {

// Checks the text of the transaction log as a list of lines, with no log file written. Each test
// takes a fresh report with the same header settings, changes fields or adds users to it, and
// hands it to compose_log, whose result is compared whole, by index or by its record lines. The
// users come in already classified, so category and days left are inputs here, not results under
// test. The header and summary take the same number of lines in these tests, which is why index 8
// can stand for the warning line and index 28 for the last summary row.
const std::string rule(74, '=');

// Leaves days_since_last_call at its default, so a test that wants the last call tied to a day
// count has to set it on the returned user.
ClassifiedUser user(std::uint32_t record, std::string name, std::int16_t level, std::string expiry,
                    std::string last_call, SubscriberCategory category, std::int16_t days_left) {
    ClassifiedUser u;
    u.record = record;
    u.name = std::move(name);
    u.security_level = level;
    u.expiry_text = std::move(expiry);
    u.last_call_text = std::move(last_call);
    u.classification.category = category;
    u.classification.days_left = days_left;
    return u;
}

// Returned by value, so a test can change its header without affecting another. fake_run is not
// set here; the expected "Fake run switch is disabled." rests on its default.
LogReport report() {
    LogReport r;
    // Month, day, year, printed as 03/05/2024. The day counts the tests pass in are measured from
    // this day: 03-20-24 is 15 days ahead.
    r.header.today = CalendarDate(3, 5, 2024);
    // One-digit parts, so the expected 00:05:09 also shows that each is padded with a zero.
    r.header.time = platform::DosTime{0, 5, 9, 0};
    r.header.settings_path = "C:\\ZELMORA\\ZELMORA.INI";
    r.header.pay_level = 30;
    r.header.and_above = true;
    r.header.days_warning = 15;
    r.header.language = "Default";
    r.header.first_run = true;
    // Set by hand to agree with the users the first test adds: four listed ones and one
    // non-subscriber.
    r.total_records = 5;
    return r;
}

TEST(TransactionLog, ComposesEveryLineFromTheClassifiedUsers) {
    LogReport r = report();
    r.add(user(2, "ANN ABLE", 30, "03-20-24", "03-04-24", SubscriberCategory::warned_of_expiration,
               15));
    // Listed under its category in the order added; a 31-character name is
    // cut to 30, a control byte in it shown as '?'.
    r.add(user(4, "A VERY LONG NAME\x1B THAT GOES ON AND ON", 255, "", "01-02-24",
               SubscriberCategory::expiry_exempt, 0));
    // The expiry is the day before today; the Days column prints the -1 even under Expired Today.
    r.add(user(1, "BOB BAKER", 30, "03-04-24", "02-01-24", SubscriberCategory::expired_today, -1));
    // The nine-character last call is cut to the eight of a date, 03-04-24. Under an invalid
    // expiry the Days column shows ---- and not the 0 passed here.
    r.add(user(5, "CAL COLE", 30, "13-45-24", "03-04-24x", SubscriberCategory::invalid_expiry_dates,
               0));
    ClassifiedUser other;  // a non-subscriber: only counted
    other.record = 3;
    other.name = "DEE DORN";
    // Its category stays at the default, so it gets no detail section and appears just as the 1 in
    // the last summary row.
    r.add(other);
    // These lines go into the log exactly as given, heading and closing blank lines included;
    // compose_log adds nothing around them.
    r.actions = {"[Actions]", "", "(the lines composed apart)", "", ""};
    // Unlike the actions, a failure is given as a bare message: compose_log supplies the [Errors]
    // heading and the two blank lines after it.
    r.failures = {"Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\2.bbs"};

    // The detail sections follow the order of the summary rows, not the order of adding: record 5
    // was added fourth but is listed first. A category with a count of 0 keeps its summary row and
    // gets no detail section.
    const std::vector<std::string> expected = {
        "Zelmora v10.0.1.2 - transaction log created 03/05/2024 at 00:05:09",
        "Native Linux edition.",
        "",
        "",
        "[Configuration]",
        "",
        "Settings read from C:\\ZELMORA\\ZELMORA.INI",
        "Security level mask is level 30 and above.",
        "Callers are warned 15 days in advance.",
        "Language is Default.",
        "First run switch is enabled.",
        "Fake run switch is disabled.",
        "",
        "",
        "[Quick Summary]",
        "",
        "Total Records: 5",
        "",
        "Status                           Total",
        rule,
        "Invalid Expiry Dates              1",
        "Invalid Security Levels           0",
        "Expired Today                     1",
        "Warned of Expiration              1",
        "Skipped Warnings                  0",
        "Expiry Exempt                     1",
        "Expired Prior to Today            0",
        "Good Standing                     0",
        "Non-Subscribers (and never been)  1",
        "",
        "",
        "[Detailed Summary]",
        "",
        "[1 records with status of: Invalid Expiry Dates]",
        "Rec#    Name                            Sec   Expiry    Days  LastCall",
        rule,
        "5       CAL COLE                        30    13-45-24  ----  03-04-24  ",
        "",
        "",
        "[1 records with status of: Expired Today]",
        "Rec#    Name                            Sec   Expiry    Days  LastCall",
        rule,
        "1       BOB BAKER                       30    03-04-24  -1    02-01-24  ",
        "",
        "",
        "[1 records with status of: Warned of Expiration]",
        "Rec#    Name                            Sec   Expiry    Days  LastCall",
        rule,
        "2       ANN ABLE                        30    03-20-24  15    03-04-24  ",
        "",
        "",
        "[1 records with status of: Expiry Exempt]",
        "Rec#    Name                            Sec   Expiry    Days  LastCall",
        rule,
        "4       A VERY LONG NAME? THAT GOES ON  255   [N/A]     ----  01-02-24  ",
        "",
        "",
        // The actions come after the categories and before the errors.
        "[Actions]",
        "",
        "(the lines composed apart)",
        "",
        "",
        "[Errors]",
        "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\2.bbs",
        "",
        "",
        "[end of transactions]",
    };
    EXPECT_EQ(compose_log(r), expected);
}

struct WindowCase {
    int days;
    const char* line;
};

class WarningLine : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WarningLine, SaysHowCallersAreWarned) {
    LogReport r = report();
    r.header.days_warning = static_cast<std::int16_t>(GetParam().days);
    // Index 8 follows the two title lines, two blanks, the [Configuration] heading, its blank, and
    // the settings and level lines. A line added above it shifts this index.
    EXPECT_EQ(compose_log(r).at(8), GetParam().line);
}

// An ordinary window is printed as a number of days. The largest 16-bit value, 32767, reads as
// every day, and -1 replaces the sentence with the mode's own line.
INSTANTIATE_TEST_SUITE_P(
    Windows, WarningLine,
    ::testing::Values(WindowCase{15, "Callers are warned 15 days in advance."},
                      WindowCase{32767, "Callers are warned every day."},
                      WindowCase{-1, "Kludge: Email EXPIRED users only mode enabled."}));

TEST(TransactionLog, AnExactLevelCountsTheOthersAsNonMatching) {
    LogReport r = report();
    r.header.and_above = false;
    r.header.first_run = false;
    r.header.fake_run = true;
    // No user is added, so the 2 expected in the last row can come only from this total, with
    // nothing listed to take off it.
    r.total_records = 2;
    const std::vector<std::string> lines = compose_log(r);
    EXPECT_EQ(lines.at(7), "Security level mask is level 30 only.");
    EXPECT_EQ(lines.at(10), "First run switch is disabled.");
    EXPECT_EQ(lines.at(11), "Fake run switch is enabled.");
    // With and_above off, the last row changes its label as well, from "Non-Subscribers (and never
    // been)" to this one.
    EXPECT_EQ(lines.at(28), "Non-matching security level       2");
    // Nothing listed: no detail section and no errors.
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 29, lines.end()),
        (std::vector<std::string>{"", "", "[Detailed Summary]", "", "[end of transactions]"}));
}

// The log keeps a date that is stored in its usual form as the day it
// names, and any other text as it stands; either way the line shows the
// record's own text.
TEST(TransactionLog, ShowsEveryDateAsTheRecordStoresIt) {
    LogReport r = report();  // today 03-05-24
    ClassifiedUser eve = user(7, "EVE EAST", 30, "03-20-24", "03-04-24",
                              SubscriberCategory::warned_of_expiration, 15);
    eve.classification.days_since_last_call = 1;
    r.add(eve);
    // 12-31-99 is read as 1999, which lies 8831 days before 03-05-2024. The five characters of
    // -8831 leave one space of the six-wide Days column; the empty last call adds its two closing
    // spaces.
    ClassifiedUser fay =
        user(8, "FAY FOX", 31, "12-31-99", "", SubscriberCategory::expired_prior_to_today, -8831);
    r.add(fay);
    // The month lacks its leading zero, so the text is kept as it stands. It is not padded to
    // eight characters either, which moves the rest of that line one column left.
    ClassifiedUser gus =
        user(9, "GUS GRAY", 30, "3-20-24", "03-04-24", SubscriberCategory::invalid_expiry_dates, 0);
    gus.classification.days_since_last_call = 1;
    r.add(gus);
    // A last call that reads as yesterday but is stored otherwise.
    ClassifiedUser hal = user(10, "HAL HILL", 30, "03-20-24", "3-4-24",
                              SubscriberCategory::warned_of_expiration, 15);
    // The same day count as EVE EAST, whose text is 03-04-24; a log that rebuilt the date from the
    // count would print that here instead of 3-4-24.
    hal.classification.days_since_last_call = 1;
    r.add(hal);

    std::vector<std::string> records;
    for (const std::string& line : compose_log(r)) {
        // Record lines are the ones that start with a digit; headings and labels start with a
        // letter or '[', and the rules with '='.
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') records.push_back(line);
    }
    // EVE and HAL share a category and keep the order they were added in; GUS and FAY move to the
    // places of their categories.
    EXPECT_EQ(records,
              (std::vector<std::string>{
                  "9       GUS GRAY                        30    3-20-24  ----  03-04-24  ",
                  "7       EVE EAST                        30    03-20-24  15    03-04-24  ",
                  "10      HAL HILL                        30    03-20-24  15    3-4-24  ",
                  "8       FAY FOX                         31    12-31-99  -8831   ",
              }));
}

}  // namespace
}  // namespace zelmora
