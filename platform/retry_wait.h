#pragma once
// Waiting between attempts at a file another program holds.
//
// A record locked by a BBS node, or an open that is refused, is tried again
// once a second for up to a minute. The interval is process-wide so that
// tests can shorten it; production code never changes it.

#include <chrono>

namespace zelmora::platform {

inline constexpr int retry_attempts = 60;
inline constexpr std::chrono::milliseconds default_retry_interval{1000};

std::chrono::milliseconds retry_interval();
void set_retry_interval(std::chrono::milliseconds interval);
void reset_retry_interval();

// Runs the before-wait hook, then sleeps for the given time (the thread
// blocks; nothing spins).
void sleep_for(std::chrono::milliseconds duration);
// sleep_for(retry_interval()).
void retry_wait();

}  // namespace zelmora::platform
