#include "platform/retry_wait.h"

#include <atomic>
#include <thread>

#include "platform/wait_hook.h"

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

void sleep_for(std::chrono::milliseconds duration) {
    run_before_wait_hook();
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

void retry_wait() {
    sleep_for(retry_interval());
}

}  // namespace zelmora::platform
