#pragma once
// Whether the program runs without a screen and keyboard.
//
// Under cron, or with its output piped, nobody can see the screen or answer a
// question: then nothing is drawn, no key ever comes, and every question
// takes its safe default at once. A box's message is then written to
// standard error as one line instead (the message box does that), and a run
// that succeeds prints nothing.

namespace zelmora::platform {

// True when standard input or standard output is not a terminal, or the
// terminal cannot be driven: TERM unset, unknown to terminfo, or a terminal
// that cannot address the cursor (TERM=dumb). Decided once, before anything
// is drawn, so that the first message already goes to standard error.
bool is_headless();

// Used by the renderer when the terminal cannot be driven after all.
void become_headless();

// Tests: force the answer (true or false), or go back to asking the system.
void force_headless(bool headless);
void reset_headless();

}  // namespace zelmora::platform
