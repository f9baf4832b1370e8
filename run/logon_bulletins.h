#pragma once
// The personal logon bulletins: display files named by the subscriber's
// record number in the BBS's display directory, in up to three variants
// (ANSI, the BBS's @-code text, RIP), appended to whatever the files hold.

#include <string>
#include <vector>

namespace zelmora {

class RunState;

// The three trailer lines every bulletin template ends with.
void append_bulletin_trailer(std::vector<std::string>& lines);

// The extension of a variant ("ans", "bbs", "rip") for a language: 2..99
// make it the first letter and the number in two digits ("a05").
std::string bulletin_extension(const std::string& variant, int language);

// The Logon variants for a warned subscriber, the Expired variants for one
// whose subscription ended yesterday. Nothing in a fake run; a variant
// without a template is skipped. A file that cannot be opened is skipped:
// the run notes the file for the transaction log, and without a screen the line "Unable to open
// bulletin output file: <path>" goes to standard error. A file that takes the lines but cannot
// store them (a full disk) is reported the same way.
void write_logon_bulletins(RunState& run);
void write_expired_bulletins(RunState& run);

}  // namespace zelmora
