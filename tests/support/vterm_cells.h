#pragma once
// Reading libvterm's screen back as the tests compare it: one cell at a time
// (its first character, bold, reverse and indexed colours) and a row as
// UTF-8. Shared by the pseudo-terminal session and the emulated caller's
// screen; only their .cpp files include libvterm.

#include <vterm.h>

#include <string>

#include "tests/support/terminal_session.h"

namespace zelmora::test {

ScreenCell vterm_cell(VTermScreen* screen, int column, int row);
std::string vterm_row_text(VTermScreen* screen, int columns, int row);

}  // namespace zelmora::test
