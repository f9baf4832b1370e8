#pragma once
// The usage text that -? (or a plain "?") prints.

#include <cstdio>
#include <string>

namespace zelmora {

// The whole text, each line ended by a newline.
std::string usage_text();
// Writes usage_text() to `out` (standard output by default).
void show_usage(std::FILE* out = stdout);

// What --help prints: the usage text, then this host's own switches, the
// drive map's variable and the exit codes.
std::string help_text();
void show_help(std::FILE* out = stdout);

}  // namespace zelmora
