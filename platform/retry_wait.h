#pragma once
// Waiting between attempts at a file another program holds.
//
// A record locked by a BBS node, or an open that is refused, is tried again
// for about a minute. A node holds a record for the moment it takes to
// change it, so the waits begin at a millisecond and double up to the
// retry interval, a second; waiting a whole second for every conflict made
// a node that was busy for milliseconds cost a run seconds at every turn.
// The attempts go on until the waits add up to what sixty attempts a
// second apart came to, so a record held for good is given up after the
// same 59 seconds as ever. The interval is process-wide so that tests can
// shorten it (every wait then takes at most that long); production code
// never changes it. A stop request ends a wait at once.

#include <algorithm>
#include <chrono>

namespace zelmora::platform {

// 10 waits of 1 to 512 ms (1,023 ms in all), then 58 of a second: 59.023 s.
inline constexpr int retry_attempts = 69;
inline constexpr std::chrono::milliseconds default_retry_interval{1000};

// The wait after the `wait`-th failed attempt (1 for the first): 2^(wait - 1)
// milliseconds, but never more than `interval`.
constexpr std::chrono::milliseconds retry_delay(int wait, std::chrono::milliseconds interval) {
    const int doublings = std::clamp(wait - 1, 0, 30);
    return std::min(std::chrono::milliseconds(1LL << doublings), interval);
}

std::chrono::milliseconds retry_interval();
void set_retry_interval(std::chrono::milliseconds interval);
void reset_retry_interval();

// Runs the before-wait hook, then sleeps for the given time (the thread
// blocks in poll on the wake pipe; nothing spins). A stop request (SIGTERM,
// SIGHUP), made before or during the sleep, ends it at once: the result is
// then false, and the caller should touch no record but end the program
// (end_for_stop_request). True after the whole time.
bool sleep_for(std::chrono::milliseconds duration);
// sleep_for(retry_delay(wait, retry_interval())).
bool retry_wait(int wait);

}  // namespace zelmora::platform
