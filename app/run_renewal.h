#pragma once
// One renewal run over loaded settings, as the entry routine starts it.

#include "run/run_options.h"

namespace zelmora {

struct Board;
class Settings;
struct ProgramSwitches;

// The run's options: -L and -C in place of the configured language and
// conference, -1 and -F, and the warning window in force.
RunOptions run_options(const Settings& settings, const ProgramSwitches& switches);

// A run with those options on the located board; the settings are read,
// never changed. The exit status (app/exit_code.h): done, incomplete when
// something was not written, refused, busy; fatal when a stop request ended
// it. Every fatal error ends the program inside.
int run_renewal(const Settings& settings, Board& board, const ProgramSwitches& switches);

}  // namespace zelmora
