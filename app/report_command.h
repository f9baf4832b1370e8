#pragma once
// zelmora --report [fpath] [--date YYYY-MM-DD] [-1] [-C<n>] [-L<n>]: the
// preview of the run on that day (today without --date), printed as a
// table on standard output. It reads the configuration and the BBS's files
// as a run does, writes nothing at all (no e-mail, no bulletin, not even the
// log), draws no screen and asks nothing.

#include <cstdio>
#include <optional>

namespace zelmora {

// The exit code of --report: 0 after the table, 1 after an error (a date
// that does not parse, a command-line error, a configuration a run could not
// start with). Nothing when --report is not among the arguments.
std::optional<int> answer_report(int argc, const char* const* argv, std::FILE* out = stdout);

}  // namespace zelmora
