#pragma once
// One renewal run over loaded settings, as the entry routine starts it.

namespace zelmora {

class Settings;
struct ProgramSwitches;

// -L and -C override the configured language and conference (in memory
// only), -1 and -F set the run's flags. 0 after a completed run; 1 when a
// stop request ended it. Every fatal error ends the program inside.
int run_renewal(Settings& settings, const ProgramSwitches& switches);

}  // namespace zelmora
