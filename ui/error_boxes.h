#pragma once
// The two error reports that end the program: a mistake on the command line,
// and an error it cannot recover from once the settings exist.
//
// Both show a message box with the block frame and wait a while for a key, so
// that a sysop at the screen can read them and an unattended run still ends.
// Headless the message goes to standard error and nothing waits.

#include <string_view>

namespace zelmora {

inline constexpr int command_line_error_seconds = 10;
inline constexpr int fatal_error_seconds = 5;

// Shows message under the title "Command-line Error" until a key is pressed
// or for 10 seconds, then removes the box.
void show_command_line_error(std::string_view message);

// Shows message under the title "Zelmora - Error" until a key is pressed or
// for 5 seconds, then removes the box. As the handler of fatal_error it
// returns to it, and fatal_error ends the program with exit code 1.
void show_fatal_error_box(const char* message);

// Makes fatal_error report through show_fatal_error_box from now on; the
// entry routine calls it once the settings exist.
void install_fatal_error_box();

}  // namespace zelmora
