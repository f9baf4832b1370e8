#include "platform/wait_hook.h"

#include <atomic>

namespace zelmora::platform {

namespace {
// Atomic because the timer thread may sleep too.
std::atomic<BeforeWaitHook> g_hook{nullptr};
}  // namespace

void set_before_wait_hook(BeforeWaitHook hook) {
    g_hook.store(hook);
}

BeforeWaitHook before_wait_hook() {
    return g_hook.load();
}

void run_before_wait_hook() {
    if (BeforeWaitHook hook = g_hook.load()) hook();
}

}  // namespace zelmora::platform
