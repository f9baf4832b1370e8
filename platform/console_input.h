#pragma once
// Keys from the terminal, decoded, with waits that block in poll().
//
// A wait costs no processor time: it sleeps in poll() on standard input and
// on the wake pipe, so a key, the end of the time, a Ctrl-Break (SIGINT) or
// a stop request each end it at once. The first use takes the console over
// (start_console), since keys only come one by one from a terminal in raw
// mode. Headless, no key ever comes.
//
// Key codes are those of KeyDecoder: the PC's codes, with Alt plus a letter
// or digit as KeyDecoder::alt_flag | character.

namespace zelmora::platform {

// A decoded key is waiting; reads what the terminal has sent, never blocks.
bool console_key_ready();
// Waits at most timeout_ms milliseconds (negative: no limit) for a key and
// returns it, or 0 when the time ran out or the wait was woken by a signal.
// Input that came within the time but may begin a sequence (a lone Esc) can
// stretch the wait by up to escape_delay_ms, to be decided.
int console_wait_key(int timeout_ms);

// How long the decoder waits after an Esc for the rest of a sequence.
inline constexpr int escape_delay_ms = 100;

// Tests: forget decoded and pending input.
void reset_console_input();

}  // namespace zelmora::platform
