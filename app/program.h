#pragma once
// The entry routine: one invocation prints the usage text, runs the setup
// program or performs one renewal run, and its result is the exit code.

namespace zelmora {

// 0 after the setup program or a completed run; 1 after the usage text, a
// command-line error, a declined question and every fatal error.
int run_program(int argc, const char* const* argv);

}  // namespace zelmora
