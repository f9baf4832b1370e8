#pragma once
// Colour markup inside UI strings, and the functions that measure, strip and
// expand it.
//
// A colour code is four characters in one of two forms: "@X" and two colour
// digits (the notation the BBS itself uses in its display files), or "@", two
// colour digits and a closing "@". The first digit is the background, the
// second the foreground; a digit is 0-9, A-F in either case, or "$", which
// keeps that half of the window's text colour. Anything that is not a
// complete code is ordinary text, so a stray "@" never disappears.
//
// "~" marks the next character of a label as its hot key; `expand_hot_keys`
// turns the marker into colour codes before the label is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

// 0-15 for a hexadecimal digit (either case), -1 for anything else.
int hex_digit_value(int c);

// '0'-'9', 'A'-'F' for 0-15, -1 for anything else.
int hex_digit_char(int n);

// True when p has at least two characters and each is a colour digit
// (hexadecimal in either case, or "$").
bool is_colour_pair(std::string_view p);

// The two digits of a colour code found at the start of s.
struct ColourCode {
    char background;
    char foreground;
};

// Every colour code is this many characters long, in either form.
inline constexpr std::size_t colour_code_length = 4;

// The colour code at the start of s, if s starts with one.
std::optional<ColourCode> colour_code_at(std::string_view s);

// The attribute a colour code selects; a "$" digit takes that half of
// `current`.
int apply_colour_code(ColourCode code, int current);

// The one walk over marked-up text that every reader of markup shares, so
// they all agree on what is a code and what is shown.
//
// At a colour code, on_code(code, offset) says whether to go on; when it does,
// the code's four characters are passed. At any other character,
// on_char(offset) says how many characters it used from there (1, or 2 for a
// hot-key marker with its key), or 0 to stop. Returns the offset where the
// walk ended: the end of s, or where a visitor stopped it.
template <typename OnCode, typename OnChar>
std::size_t walk_markup(std::string_view s, OnCode&& on_code, OnChar&& on_char) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (const auto code = colour_code_at(s.substr(i))) {
            if (!on_code(*code, i)) break;
            i += colour_code_length;
        } else {
            const std::size_t used = on_char(i);
            if (used == 0) break;
            i += used;
        }
    }
    return i;
}

// Replaces destination with source in which every "~x" becomes x drawn in the
// foreground of hot_colour on the current background, followed by a return
// to the window's text colour. Returns the number of characters the result
// shows. A "~" at the very end is dropped.
int expand_hot_keys(std::string& destination, int hot_colour, std::string_view source);

// source without its colour codes ("~" is kept).
std::string strip_markup(std::string_view source);

// The number of characters a window shows for s: its length without colour
// codes, counting "~" as a character.
int visible_length(std::string_view s);

// The offset in s just after its first n visible characters, passing over
// colour codes met before them; the end of s when it shows fewer. A colour
// code right after the n-th character is not passed over.
std::size_t skip_visible(std::string_view s, int n);

// value in decimal with "," between groups of three digits: -1234567 gives
// "-1,234,567".
std::string format_thousands(std::int32_t value);

}  // namespace zelmora
