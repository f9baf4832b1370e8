#pragma once
// A process-wide routine that runs before the program sleeps.
//
// The terminal renderer installs one that flushes the screen, so the sysop
// sees why the program is waiting (a record another node holds, a file it
// cannot open yet) instead of a picture that lags behind the work.

namespace zelmora::platform {

using BeforeWaitHook = void (*)();

// Installs the hook; nullptr removes it.
void set_before_wait_hook(BeforeWaitHook hook);
BeforeWaitHook before_wait_hook();
// Runs the hook, if any.
void run_before_wait_hook();

}  // namespace zelmora::platform
