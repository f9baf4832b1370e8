/*
 * Converts between host time stamps and DOS dates and times through the local time zone. The
 * current time and file stamps both pass through from_tm; to_host_time goes the other way.
 */
#include "platform/clock.h"

#include <ctime>

namespace zelmora::platform {

namespace {

DosDateTime from_tm(const std::tm& t, int hundredths) {
    DosDateTime out;
    out.date = DosDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
    // A leap second reads as 60 in std::tm, beyond the DOS range, so it shows as 59.
    out.time = DosTime{t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec, hundredths};
    return out;
}

}  // namespace

DosDateTime dos_now() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // A hundredth is 10,000,000 nanoseconds: 987,654,321 gives 98.
    return from_tm(local, static_cast<int>(now.tv_nsec / 10'000'000));
}

DosDate dos_date() {
    return dos_now().date;
}

DosTime dos_time() {
    return dos_now().time;
}

DosDateTime local_date_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return from_tm(local, 0);
}

// The weekday and hundredths are not used; mktime works from the other fields.
std::optional<std::time_t> to_host_time(const DosDateTime& when) {
    std::tm t{};
    t.tm_year = when.date.year - 1900;
    t.tm_mon = when.date.month - 1;
    t.tm_mday = when.date.day;
    t.tm_hour = when.time.hour;
    t.tm_min = when.time.minute;
    t.tm_sec = when.time.second;
    t.tm_isdst = -1;  // let the time zone rules decide
    std::time_t result = std::mktime(&t);
    if (result == static_cast<std::time_t>(-1)) return std::nullopt;
    return result;
}

}  // namespace zelmora::platform
