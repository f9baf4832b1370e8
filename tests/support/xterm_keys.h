#pragma once
// Keys as xterm sends them with its default settings (normal cursor keys,
// numeric keypad), for TerminalSession::type.

#include <string>
#include <string_view>

namespace zelmora::test::xterm {

inline constexpr std::string_view esc = "\x1b";
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view ctrl_j = "\n";
inline constexpr std::string_view backspace = "\x7f";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view shift_tab = "\x1b[Z";
inline constexpr std::string_view ctrl_c = "\x03";

inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view end = "\x1b[F";
inline constexpr std::string_view insert = "\x1b[2~";
inline constexpr std::string_view del = "\x1b[3~";
inline constexpr std::string_view page_up = "\x1b[5~";
inline constexpr std::string_view page_down = "\x1b[6~";

inline constexpr std::string_view ctrl_left = "\x1b[1;5D";
inline constexpr std::string_view ctrl_right = "\x1b[1;5C";
inline constexpr std::string_view ctrl_home = "\x1b[1;5H";
inline constexpr std::string_view ctrl_end = "\x1b[1;5F";

// F1 to F10 (index 1 to 10).
inline std::string function_key(int n) {
    static constexpr std::string_view keys[] = {"",         "\x1bOP",   "\x1bOQ",   "\x1bOR",
                                                "\x1bOS",   "\x1b[15~", "\x1b[17~", "\x1b[18~",
                                                "\x1b[19~", "\x1b[20~", "\x1b[21~"};
    return std::string(keys[n]);
}

// Alt plus a key, as xterm sends it with metaSendsEscape (the usual
// setting, and what most other terminals do): Esc, then the key.
inline std::string alt(char key) {
    return std::string("\x1b") + key;
}

}  // namespace zelmora::test::xterm
