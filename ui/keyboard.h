#pragma once
// Keyboard input, time-outs and the idle routine.
//
// All input goes through these functions: they turn the terminal's keys into
// one 16-bit KeyCode, let a caller put one key back, and wait for a key with
// a time-out in seconds. Waiting blocks in poll() on the terminal, so it costs
// no processor time; the working loops call idle_release() between records,
// which keeps the screen current and yields the processor.
//
// Headless (no terminal), no key ever comes: a time-out answers at once and
// read_key() answers Esc, the safe way out of every screen. A stop request
// (SIGTERM, SIGHUP) that comes in while the program waits for a key ends the
// program with exit code 1.

#include "ui/key_code.h"

namespace zelmora {

// The pushed-back key if there is one (emptying the slot), else the next key
// typed, waiting as long as it takes.
KeyCode read_key();
// A key is pushed back or typed and waiting. Consumes nothing; an Alt key
// without a PC code counts, although read_key passes over it.
bool key_available();
// The first key typed (or pushed back) within `seconds`, or 0. The time is
// counted in changes of the clock's seconds value, so the wait lasts between
// seconds - 1 and seconds; 0 seconds answers 0 at once without looking.
KeyCode wait_key_timeout(int seconds);
// Stores the key in the push-back slot; when the slot is full nothing is
// stored and the answer is false (the earlier key stays). Safe to call from a
// signal handler.
bool push_key(KeyCode key);
// key::alt for a character known only at run time.
KeyCode alt_key_code(int ch);

// Keeps the screen current and yields the processor; with
// no_time_slice_release set it does not yield.
void idle_release();
// The -M switch: give no time slices away.
void set_no_time_slice_release(bool off);
bool no_time_slice_release();

// Start-up: Ctrl-Break (Ctrl-C, SIGINT) pushes Esc back and never aborts.
void install_break_handler();

// Tests: an empty slot, time slices given away.
void reset_keyboard();

}  // namespace zelmora
