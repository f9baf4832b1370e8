/*
 * Reads, checks and formats the numbers of the settings. Parsing never fails and turns text
 * without digits into 0, so only is_setting_number can tell a written 0 from a word; it does not
 * judge the range.
 */
#include "config/setting_number.h"

#include <limits>

namespace zelmora {

std::int16_t clamp_to_int16(long value) {
    constexpr long low = std::numeric_limits<std::int16_t>::min();
    constexpr long high = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value < low ? low : value > high ? high : value);
}

std::int16_t parse_setting_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    // The digits of "99999999" stop counting at 999999, which is then held at 32767. The value
    // stays below 1000010, so a 32-bit long cannot overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Past the 16-bit range every further digit changes nothing.
        if (value <= 100000) value = value * 10 + (text[i] - '0');
    }
    return clamp_to_int16(negative ? -value : value);
}

bool is_setting_number(std::string_view text, bool or_higher) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digits) return false;
    while (i < text.size() && blank(text[i]))
        ++i;
    // Blanks were skipped just before, so "30 +" passes like "30+", while "30++" fails at the
    // final test.
    if (or_higher && i < text.size() && text[i] == '+') ++i;
    while (i < text.size() && blank(text[i]))
        ++i;
    return i == text.size();
}

std::string format_pay_level(int level, bool or_higher) {
    std::string text = std::to_string(level);
    if (or_higher) text += '+';
    return text;
}

}  // namespace zelmora
