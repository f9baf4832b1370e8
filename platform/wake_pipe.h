#pragma once
// Wakes a thread that blocks in poll() from a signal handler.
//
// A key wait blocks in poll() on the terminal; a signal that pushes a key
// back or asks the program to stop writes one byte here, and the waiting
// poll, which watches this pipe too, returns at once. (The classic self-pipe:
// poll's EINTR alone is not enough, because the signal may come in just
// before poll is entered.)

namespace zelmora::platform {

// The read end, for poll(); created on first use. -1 if the pipe could not be
// made (then waits simply run out their time).
int wake_fd();
// Async-signal-safe.
void wake_waiters();
// Empties the pipe once the waiter has seen the wake-up.
void drain_wake_pipe();

}  // namespace zelmora::platform
