/*
 * Reads and rewrites text that carries colour codes. Expanding, stripping, measuring and cutting
 * are each a pair of visitors handed to walk_markup, which asks colour_code_at what counts as a
 * code, so their results agree on the same text. Hot-key markers mean something only to
 * expand_hot_keys; the other walks treat "~" as a plain character, so a label is expanded before
 * its shown length is taken.
 */
#include "ui/markup.h"

#include <algorithm>

namespace zelmora {

int hex_digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int hex_digit_char(int n) {
    if (n >= 0 && n <= 9) return '0' + n;
    if (n >= 10 && n <= 15) return 'A' + n - 10;
    return -1;
}

namespace {
bool is_colour_digit(char c) {
    return c == '$' || hex_digit_value(static_cast<unsigned char>(c)) >= 0;
}
}  // namespace

bool is_colour_pair(std::string_view p) {
    return p.size() >= 2 && is_colour_digit(p[0]) && is_colour_digit(p[1]);
}

// The length test comes first, so the fixed indexes below stay inside s. "X" is no colour digit,
// so no text can match both forms.
std::optional<ColourCode> colour_code_at(std::string_view s) {
    if (s.size() < colour_code_length || s[0] != '@') return std::nullopt;
    // Only a capital X introduces the first form, as in the BBS's own files.
    if (s[1] == 'X' && is_colour_pair(s.substr(2))) return ColourCode{s[2], s[3]};
    if (is_colour_pair(s.substr(1)) && s[3] == '@') return ColourCode{s[1], s[2]};
    return std::nullopt;
}

// With current 0x1F, the digits "$E" keep background 1 and take foreground 14: 1 * 16 + 14 = 0x1E.
// Both digits must have passed is_colour_pair, or the -1 of hex_digit_value would enter the sum.
int apply_colour_code(ColourCode code, int current) {
    const int background =
        code.background == '$' ? (current >> 4) & 0x0F : hex_digit_value(code.background);
    const int foreground =
        code.foreground == '$' ? current & 0x0F : hex_digit_value(code.foreground);
    return background * 16 + foreground;
}

int expand_hot_keys(std::string& destination, int hot_colour, std::string_view source) {
    // The mask drops the background half, so 0x1F gives "@$F@", and keeps hex_digit_char within
    // its range.
    const std::string hot_code{'@', '$', static_cast<char>(hex_digit_char(hot_colour & 0x0F)), '@'};
    static constexpr std::string_view back_to_text = "@$$@";
    destination.clear();
    std::size_t invisible = 0;
    walk_markup(
        source,
        [&](ColourCode, std::size_t at) {
            destination.append(source.substr(at, colour_code_length));
            invisible += colour_code_length;
            return true;
        },
        [&](std::size_t at) -> std::size_t {
            if (source[at] != '~') {
                destination += source[at];
                return 1;
            }
            // A marker with no key after it ends the copy.
            if (at + 1 >= source.size()) return 0;
            destination += hot_code;
            // The key is copied whatever it is, so "~~" shows one highlighted "~".
            destination += source[at + 1];
            destination += back_to_text;
            invisible += hot_code.size() + back_to_text.size();
            return 2;
        });
    // "~Yes" with colour 15 becomes "@$F@Y@$$@es": 11 characters less 8 of codes leaves 3.
    return static_cast<int>(destination.size() - invisible);
}

std::string strip_markup(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    walk_markup(
        source, [](ColourCode, std::size_t) { return true; },
        [&](std::size_t at) -> std::size_t {
            out += source[at];
            return 1;
        });
    return out;
}

int visible_length(std::string_view s) {
    int n = 0;
    walk_markup(
        s, [](ColourCode, std::size_t) { return true; },
        [&](std::size_t) -> std::size_t {
            ++n;
            return 1;
        });
    return n;
}

// For "ab@X1Fc", n = 2 gives 2, before the code, and n = 3 gives 7. Zero or a negative n gives 0.
std::size_t skip_visible(std::string_view s, int n) {
    // The walk stops at whatever comes after the n-th visible character, so
    // a code right behind it stays in front of the result.
    int seen = 0;
    return walk_markup(
        s, [&](ColourCode, std::size_t) { return seen < n; },
        [&](std::size_t) -> std::size_t {
            if (seen >= n) return 0;
            ++seen;
            return 1;
        });
}

std::string format_thousands(std::int32_t value) {
    // Wider than the value, so that the most negative one has a magnitude too.
    const bool negative = value < 0;
    std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
    std::string digits;
    int in_group = 0;
    do {
        // The comma waits until a further digit is due, so 123456 gets no leading one. Digits are
        // collected backwards: -1234 builds "432,1-" before the reversal.
        if (in_group == 3) {
            digits += ',';
            in_group = 0;
        }
        digits += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++in_group;
    } while (magnitude != 0);
    if (negative) digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace zelmora
