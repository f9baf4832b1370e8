#pragma once
// Numbers as the configuration file holds them.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

// A decimal number at the start of a text: leading blanks and a sign are
// taken, reading stops at the first character that is not a digit, and a
// text without digits is 0. A number beyond the 16-bit range is held at the
// nearest end of it rather than wrapped round to a number nobody wrote.
std::int16_t parse_setting_number(std::string_view text);

// Whether a text is a number as a sysop means it: blanks around it, a sign,
// at least one digit and nothing else; with `or_higher`, a '+' may follow
// (a pay level). "ten" and "15 days" are not.
bool is_setting_number(std::string_view text, bool or_higher = false);

// An int held at the nearest end of the 16-bit range.
std::int16_t clamp_to_int16(long value);

// "30+" for level 30 and every level above it, "30" for level 30 alone.
std::string format_pay_level(int level, bool or_higher);

}  // namespace zelmora
