// The parser of the BBS's MM-DD-YY texts on any text: an empty text is
// Empty, a date is Valid only when it names a real day (written back in the
// same form, it reads as the same day), and an Invalid text leaves the date
// as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "run/bbs_date.h"
#include "run/calendar_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zelmora::CalendarDate date;
    date.set(7, 4, 1976);
    const zelmora::DateParse result = zelmora::parse_bbs_date(date, text);
    switch (result) {
        case zelmora::DateParse::empty:
            if (!text.empty()) std::abort();
            if (date.day() != 1 || date.month() != 1 || date.year() != 1) std::abort();
            break;
        case zelmora::DateParse::invalid:
            if (text.empty()) std::abort();
            if (date.day() != 4 || date.month() != 7 || date.year() != 1976) std::abort();
            break;
        case zelmora::DateParse::valid: {
            if (date.month() < 1 || date.month() > 12 || date.day() < 1 ||
                date.day() > date.days_in_month() || date.year() < 1990 || date.year() > 2089) {
                std::abort();
            }
            char again[16];
            std::snprintf(again, sizeof again, "%02d-%02d-%02d", date.month(), date.day(),
                          date.year() % 100);
            zelmora::CalendarDate copy;
            if (zelmora::parse_bbs_date(copy, again) != zelmora::DateParse::valid) std::abort();
            if (copy.day_number() != date.day_number()) std::abort();
            break;
        }
        default:
            std::abort();
    }
    return 0;
}
