#pragma once
// Lines for the sysop that a run prints on standard output or standard
// error. While the screen has the terminal (its alternate screen), a line
// printed there would vanish with the screen when the program ends, so it
// is kept and printed once the terminal is given back.

#include <cstdio>
#include <string>

namespace zelmora {

// Prints the line (a newline is added) now, or keeps it while the screen
// has the terminal.
void report_after_screen(std::FILE* stream, std::string line);

// Gives the terminal back, if the screen has it, and prints the lines kept.
void print_reports_kept();

// How many lines were reported so far, printed or kept: each is something
// that went wrong, for the line that sums the run up.
long reports_made();

// Tests: forget the lines kept, and the count.
void reset_reports_kept();

}  // namespace zelmora
