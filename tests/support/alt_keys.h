#pragma once
// The key codes of Alt plus a letter or digit: 256 + the PC keyboard's scan
// code of the key, written out as the keyboard layer must give them.

namespace zelmora::test {

// Alt-A to Alt-Z.
inline constexpr int alt_letter_codes[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279,
                                             292, 293, 294, 306, 305, 280, 281, 272, 275,
                                             287, 276, 278, 303, 273, 301, 277, 300};
// Alt-0 to Alt-9.
inline constexpr int alt_digit_codes[10] = {385, 376, 377, 378, 379, 380, 381, 382, 383, 384};

}  // namespace zelmora::test
