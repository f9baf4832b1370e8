#pragma once
// The short pauses of the toolkit (a button's flash).
//
// The screen is brought up to date before the pause, so the sysop sees the
// state that is held. Headless nobody sees it, so the pause is skipped. Tests
// replace the handler to look at the screen at each pause instead of waiting.

namespace zelmora {

using DelayHandler = void (*)(int milliseconds);

// Pauses for ms milliseconds through the handler in force.
void delay(int milliseconds);

// Installs a handler and returns the one before it; nullptr puts the default
// back.
DelayHandler set_delay_handler(DelayHandler handler);

}  // namespace zelmora
