#pragma once
// Text from data made safe to write to standard output or standard error.
//
// Paths, names and messages can carry any byte: a user name, a file name on
// the share, a switch typed on the command line. Written as they stand, an
// ESC or a CSI (9Bh) in them would steer the sysop's terminal. Every control
// character, C0 (00h-1Fh, 7Fh) and C1 (80h-9Fh), becomes '?'.
//
// Where the environment's locale is UTF-8, well-formed UTF-8 sequences (a
// host path's accented letters) are kept, except those that encode the C1
// controls U+0080-U+009F; a terminal in UTF-8 never reads a continuation
// byte as a control. Anywhere else every byte from 80h to 9Fh becomes '?',
// since an eight-bit terminal takes 9Bh as CSI wherever it stands. Other high
// bytes (code page 437 or Latin-1 letters) stay as they are.

#include <string>
#include <string_view>

namespace zelmora::platform {

// As the locale of the environment (LC_ALL, LC_CTYPE, LANG) says.
std::string printable_text(std::string_view text);
// With the character set given: true for UTF-8.
std::string printable_text(std::string_view text, bool utf8);

}  // namespace zelmora::platform
