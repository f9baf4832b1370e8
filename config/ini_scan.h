#pragma once
// A configuration file read line by line, as the INI engine reads it, for a
// check that tells the sysop where each setting comes from and what in the
// file Zelmora would pass over or read otherwise than he meant.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting_table.h"

namespace zelmora {

// The line a setting is read from (1-based) and its value as read.
struct SettingSource {
    std::size_t line = 0;
    std::string value;
};

// Something in the file a sysop should know about. `fails` when the run
// would not do what the file seems to say (a key read under another name or
// not at all, a number read as another number); otherwise it is a note.
struct IniOddity {
    std::size_t line = 0;  // 0 for the file as a whole
    std::string text;
    bool fails = true;
};

struct IniScan {
    std::array<std::optional<SettingSource>, setting_count> sources;
    bool product_section = false;
    std::vector<IniOddity> oddities;
};

// Scans the file's text (as on disk: CR LF or LF lines, ending at a Ctrl-Z).
IniScan scan_ini_text(std::string_view text);

// The number of single-character edits (insert, delete, replace) that turn
// one text into the other, ignoring ASCII case.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace zelmora
