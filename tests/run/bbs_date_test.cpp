#include "run/bbs_date.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

struct ParseCase {
    const char* text;
    DateParse result;
    CalendarDate date;  // what the date holds afterwards
};

// The date starts as 4 July 1976 so that "keeps its previous value" shows.
const CalendarDate before(7, 4, 1976);

TEST(ParseBbsDate, Cases) {
    const ParseCase cases[] = {
        {"12-31-89", DateParse::valid, {12, 31, 2089}},  // below 90: this century
        {"01-01-90", DateParse::valid, {1, 1, 1990}},
        {"02-29-96", DateParse::valid, {2, 29, 1996}},
        {"06-15-00", DateParse::valid, {6, 15, 2000}},
        {"03/05/96", DateParse::valid, {3, 5, 1996}},        // separators not looked at
        {" 3- 5-96", DateParse::valid, {3, 5, 1996}},        // blank-padded numbers
        {"03-05-96 12:00", DateParse::valid, {3, 5, 1996}},  // anything after is ignored
        {"13-01-95", DateParse::invalid, before},
        {"02-29-97", DateParse::invalid, before},
        {"02-30-96", DateParse::invalid, before},
        {"00-00-00", DateParse::invalid, before},
        {"1/5/96", DateParse::invalid, before},  // month 1, day 0
        {"-1-05-96", DateParse::invalid, before},
        {"ab-cd-ef", DateParse::invalid, before},
        {"", DateParse::empty, {1, 1, 1}},
    };
    for (const ParseCase& c : cases) {
        CalendarDate date = before;
        const std::string text = c.text;
        EXPECT_EQ(parse_bbs_date(date, text), c.result) << '"' << c.text << '"';
        EXPECT_EQ(date, c.date) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zelmora
