#pragma once
// Waiting between attempts at a file another program holds.
//
// A record locked by a BBS node, or an open that is refused, is tried again
// once a second for up to a minute. The interval is process-wide so that
// tests can shorten it; production code never changes it. A stop request
// ends a wait at once.

#include <chrono>

namespace zelmora::platform {

inline constexpr int retry_attempts = 60;
inline constexpr std::chrono::milliseconds default_retry_interval{1000};

std::chrono::milliseconds retry_interval();
void set_retry_interval(std::chrono::milliseconds interval);
void reset_retry_interval();

// Runs the before-wait hook, then sleeps for the given time (the thread
// blocks in poll on the wake pipe; nothing spins). A stop request (SIGTERM,
// SIGHUP), made before or during the sleep, ends it at once: the result is
// then false, and the caller should touch no record but end the program
// (end_for_stop_request). True after the whole time.
bool sleep_for(std::chrono::milliseconds duration);
// sleep_for(retry_interval()).
bool retry_wait();

}  // namespace zelmora::platform
