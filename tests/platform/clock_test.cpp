#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "tests/support/env_var.h"

namespace zelmora::platform {
namespace {

// Runs a test in a fixed time zone, restoring the old one afterwards.
class TimeZoneScope {
  public:
    explicit TimeZoneScope(const char* zone) : zone_(std::in_place, "TZ", zone) { ::tzset(); }
    ~TimeZoneScope() {
        zone_.reset();
        ::tzset();
    }

  private:
    std::optional<test::EnvVar> zone_;
};

TEST(Clock, LocalTimeGivesTheDosFields) {
    TimeZoneScope zone("UTC0");
    const struct {
        std::time_t when;
        DosDate date;
        DosTime time;
    } cases[] = {
        {951782400, {2000, 2, 29, 2}, {0, 0, 0, 0}},      // leap day of a century year
        {1709214330, {2024, 2, 29, 4}, {13, 45, 30, 0}},  // a Thursday
        {946684799, {1999, 12, 31, 5}, {23, 59, 59, 0}},  // the last second before 2000
        {4102444800, {2100, 1, 1, 5}, {0, 0, 0, 0}},      // past 2038
    };
    for (const auto& c : cases) {
        DosDateTime got = local_date_time(c.when);
        EXPECT_EQ(got.date.year, c.date.year) << c.when;
        EXPECT_EQ(got.date.month, c.date.month) << c.when;
        EXPECT_EQ(got.date.day, c.date.day) << c.when;
        EXPECT_EQ(got.date.day_of_week, c.date.day_of_week) << c.when;
        EXPECT_EQ(got.time.hour, c.time.hour) << c.when;
        EXPECT_EQ(got.time.minute, c.time.minute) << c.when;
        EXPECT_EQ(got.time.second, c.time.second) << c.when;
        EXPECT_EQ(to_host_time(got), c.when);
    }
}

TEST(Clock, FollowsTheLocalTimeZone) {
    TimeZoneScope zone("EST5");
    DosDateTime got = local_date_time(1709214330);  // 13:45:30 UTC
    EXPECT_EQ(got.time.hour, 8);
    EXPECT_EQ(got.date.day, 29);
}

// The bounds are read from the clock the program reads: time() may answer
// from the kernel's coarse clock, which lags a tick behind and so can still
// name the second before, just after the program's clock has turned over.
std::time_t precise_seconds() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return now.tv_sec;
}

TEST(Clock, NowIsTheHostsLocalTime) {
    std::time_t before = precise_seconds();
    DosDateTime now = dos_now();
    std::time_t after = precise_seconds();
    std::optional<std::time_t> back = to_host_time(now);
    ASSERT_TRUE(back);
    EXPECT_GE(*back, before);
    EXPECT_LE(*back, after);
    EXPECT_GE(now.time.hundredths, 0);
    EXPECT_LE(now.time.hundredths, 99);
}

}  // namespace
}  // namespace zelmora::platform
