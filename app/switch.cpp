/*
 * Compares switch letters and fills each switch's value at most once.
 */
#include "app/switch.h"

#include <cctype>

namespace zelmora {

namespace {

// A plain char may be negative, which toupper does not accept, hence the unsigned cast.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

bool Switch::matches(char candidate) const {
    return upper(candidate) == upper(letter_);
}

void Switch::mark_present() {
    if (!value_) value_ = std::string(seen_marker);
}

void Switch::give_value(std::string_view value) {
    if (!value_) value_ = std::string(value);
}

}  // namespace zelmora
