#include "platform/retry_wait.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/signals.h"
#include "platform/stop_request.h"
#include "platform/wait_hook.h"
#include "platform/wake_pipe.h"

namespace zelmora::platform {

namespace {
std::atomic<long long> g_interval_ms{default_retry_interval.count()};
}  // namespace

std::chrono::milliseconds retry_interval() {
    return std::chrono::milliseconds(g_interval_ms.load());
}

void set_retry_interval(std::chrono::milliseconds interval) {
    g_interval_ms.store(interval.count() < 0 ? 0 : interval.count());
}

void reset_retry_interval() {
    g_interval_ms.store(default_retry_interval.count());
}

bool sleep_for(std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    run_before_wait_hook();
    const auto deadline = Clock::now() + duration;
    for (;;) {
        if (stop_requested()) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return true;
        const int fd = wake_fd();
        if (fd < 0) {
            // No wake pipe: short naps, so a stop is still seen soon.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
            continue;
        }
        // The wake pipe is written by the signal handlers: a stop request
        // ends the sleep at once. Any other wake-up (a Ctrl-Break, which the
        // key waits answer from their push-back slot) just sleeps on.
        pollfd wake{fd, POLLIN, 0};
        if (poll(&wake, 1, static_cast<int>(std::min<long long>(left.count(), 60'000))) > 0) {
            drain_wake_pipe();
            // A resized terminal is redrawn while the program waits, too.
            if (window_resize_pending()) run_before_wait_hook();
        }
    }
}

bool retry_wait(int wait) {
    return sleep_for(retry_delay(wait, retry_interval()));
}

}  // namespace zelmora::platform
