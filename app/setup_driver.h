#pragma once
// The setup program (-S): the main setup screen over the settings, fed one
// key at a time until the sysop leaves it, with a guard against a screen
// that nobody attends.

namespace zelmora {

class Settings;

// How long the setup program waits for the sysop's first key, and then for
// an answer to "Are you awake?", before it ends by itself.
inline constexpr int keyboard_guard_seconds = 20;

// Runs the setup program to its end and returns the exit code, 0: after the
// changes were saved or abandoned, and also when nobody answered at the
// keyboard. When the BBS could not be located (settings status 4) the
// System Variables panel opens first. Without a terminal nothing can be
// edited, and it ends at once.
int run_setup(Settings& settings);

}  // namespace zelmora
