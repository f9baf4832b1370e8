#pragma once
// zelmora --check: what a run would read and find, and whether it would
// start, told line by line on standard output. It writes nothing, asks
// nothing and draws nothing, so it may be run at any time on a live board.

#include <cstdio>

namespace zelmora {

struct ProgramSwitches;

// The check of the configuration the switches name (the -C and -L overrides
// count, as in a run). The exit code: 0 when a run would start, 1 otherwise.
int run_configuration_check(const ProgramSwitches& switches, std::FILE* out = stdout);

}  // namespace zelmora
