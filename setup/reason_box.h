#pragma once
// The whole reason behind one line of the test screen, in a box over it:
// the line's label and result in the title bar, the reason wrapped to the
// box's width, then the drive map in force, which decides where every DOS
// path lies on this host.

#include <string_view>

#include "setup/test_screen_checks.h"

namespace zelmora {

// Shows the box until a key, which it consumes, and puts back the screen
// under it.
void show_reason_box(std::string_view label, const CheckOutcome& outcome);

}  // namespace zelmora
