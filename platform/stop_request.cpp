#include "platform/stop_request.h"

#include <atomic>
#include <cstdlib>

#include "platform/wake_pipe.h"

namespace zelmora::platform {

namespace {
// Lock-free, so the signal handler may set it.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

bool stop_requested() {
    return g_stop.load();
}

void request_stop() {
    g_stop.store(true);
    wake_waiters();
}

void clear_stop_request() {
    g_stop.store(false);
}

void end_for_stop_request() {
    std::exit(1);
}

}  // namespace zelmora::platform
