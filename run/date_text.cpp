/*
 * Writes dates with zero-padded fields; ten characters and the terminator fit the 16-byte buffers
 * for every year up to 9999.
 */
#include "run/date_text.h"

#include <cstdio>

namespace zelmora {

std::string slash_date(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month(), date.day(), date.year());
    return text;
}

std::string iso_date(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return text;
}

}  // namespace zelmora
