// The date --date takes: YYYY-MM-DD naming a day that exists.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/iso_date.h"

namespace zelmora {
namespace {

// Feeds a table of texts to parse_iso_date and compares the optional it returns with the expected
// one. CalendarDate takes month, day, year, so "2026-03-16" is CalendarDate(3, 16, 2026).
TEST(IsoDate, TakesOnlyWholeDatesThatExist) {
    struct Case {
        const char* text;
        std::optional<CalendarDate> date;
    };
    const Case cases[] = {
        {"2026-03-16", CalendarDate(3, 16, 2026)},
        {"2028-02-29", CalendarDate(2, 29, 2028)},  // a leap day
        {"0001-01-01", CalendarDate(1, 1, 1)},
        {"9999-12-31", CalendarDate(12, 31, 9999)},
        {"2026-02-29", std::nullopt},  // not a leap year
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2026-3-16", std::nullopt},
        {"2026/03/16", std::nullopt},
        {"03-16-2026", std::nullopt},
        {"2026-03-16x", std::nullopt},
        {"2026-+3-16", std::nullopt},
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals covers both outcomes: a refused text equals only nullopt, and an
        // accepted one must also hold the right day.
        EXPECT_EQ(parse_iso_date(c.text), c.date);
    }
}

}  // namespace
}  // namespace zelmora
