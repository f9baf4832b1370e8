#pragma once
// Code page 437, the character set of the PC text screen, and Unicode.
//
// Every byte has a glyph: 01h-1Fh and 7Fh are the little pictures the adapter
// shows for them (smiley, card suits, arrows, the house), not control codes,
// so nothing drawn from data can ever act on the terminal. 00h shows as a
// blank, as it does on the adapter.

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora::platform {

// The Unicode character that shows the glyph of a code page 437 byte.
char32_t cp437_to_unicode(std::uint8_t ch);

// The byte whose glyph is this Unicode character, for text typed on a UTF-8
// keyboard; nothing when code page 437 has no such glyph. Printable ASCII
// maps to itself; control characters map to nothing.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// Appends the UTF-8 bytes of a Unicode character.
void append_utf8(std::string& out, char32_t c);

}  // namespace zelmora::platform
