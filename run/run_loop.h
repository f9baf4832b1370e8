#pragma once
// The main loop of a renewal run: every record of the user file once, in
// record order, classified, drawn, and handed to the e-mail reminder and
// the logon bulletins where its status asks for it; then the transaction
// log.

namespace zelmora {

class RenewalRun;

enum class RunOutcome {
    completed,
    // A stop request (SIGTERM, SIGHUP) came in: the record in progress was
    // finished and the rest were not read; no log was written unless the
    // request came while it was being written.
    stopped,
};

RunOutcome run_loop(RenewalRun& run);

}  // namespace zelmora
