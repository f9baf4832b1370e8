#pragma once
// The key codes the keyboard gives, one 16-bit value per key.
//
// 1-255 a character (code page 437), control characters among them;
// 256 + a scan code an extended key (function, cursor and Alt keys); 0 no
// key. The extended codes are those of the PC keyboard, so that every screen
// answers to the keys its hints and help name, whatever terminal sends them.

#include <cstdint>

namespace zelmora {

using KeyCode = std::uint16_t;

namespace key {

inline constexpr KeyCode backspace = 8;
inline constexpr KeyCode tab = 9;
inline constexpr KeyCode ctrl_enter = 10;
inline constexpr KeyCode enter = 13;
inline constexpr KeyCode esc = 27;
inline constexpr KeyCode shift_tab = 256 + 15;
inline constexpr KeyCode f1 = 256 + 59;
inline constexpr KeyCode f2 = 256 + 60;
inline constexpr KeyCode f3 = 256 + 61;
inline constexpr KeyCode f4 = 256 + 62;
inline constexpr KeyCode f5 = 256 + 63;
inline constexpr KeyCode f6 = 256 + 64;
inline constexpr KeyCode f7 = 256 + 65;
inline constexpr KeyCode f8 = 256 + 66;
inline constexpr KeyCode f9 = 256 + 67;
inline constexpr KeyCode f10 = 256 + 68;
inline constexpr KeyCode home = 256 + 71;
inline constexpr KeyCode up = 256 + 72;
inline constexpr KeyCode page_up = 256 + 73;
inline constexpr KeyCode left = 256 + 75;
inline constexpr KeyCode right = 256 + 77;
inline constexpr KeyCode end = 256 + 79;
inline constexpr KeyCode down = 256 + 80;
inline constexpr KeyCode page_down = 256 + 81;
inline constexpr KeyCode ins = 256 + 82;
inline constexpr KeyCode del = 256 + 83;
inline constexpr KeyCode ctrl_left = 256 + 115;
inline constexpr KeyCode ctrl_right = 256 + 116;
inline constexpr KeyCode ctrl_end = 256 + 117;
inline constexpr KeyCode ctrl_home = 256 + 119;

// Ctrl and a letter (either case): Ctrl-A is 1, Ctrl-Z 26.
constexpr KeyCode ctrl(char letter) {
    if (letter >= 'a' && letter <= 'z') return static_cast<KeyCode>(letter - 'a' + 1);
    if (letter >= 'A' && letter <= 'Z') return static_cast<KeyCode>(letter - 'A' + 1);
    return 0;
}

// Alt and a letter (either case) or digit; 0 for anything else. The scan
// codes follow the keyboard's rows, not the alphabet.
constexpr KeyCode alt(int ch) {
    constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (ch >= 'a' && ch <= 'z') return static_cast<KeyCode>(256 + letters[ch - 'a']);
    if (ch >= 'A' && ch <= 'Z') return static_cast<KeyCode>(256 + letters[ch - 'A']);
    // Alt-1 to Alt-9 are 120-128, Alt-0 follows them.
    if (ch >= '1' && ch <= '9') return static_cast<KeyCode>(256 + 120 + (ch - '1'));
    if (ch == '0') return static_cast<KeyCode>(256 + 129);
    return 0;
}

}  // namespace key
}  // namespace zelmora
