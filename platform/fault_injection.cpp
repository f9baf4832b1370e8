#include "platform/fault_injection.h"

#include <atomic>

namespace zelmora::platform {

namespace {
// Atomic: the timer thread may touch files too.
std::atomic<FaultHook> g_hook{nullptr};
}  // namespace

void set_fault_hook(FaultHook hook) {
    g_hook.store(hook);
}

void reset_fault_injection() {
    g_hook.store(nullptr);
}

int injected_fault(const FaultPoint& point) {
    const FaultHook hook = g_hook.load(std::memory_order_acquire);
    return hook != nullptr ? hook(point) : 0;
}

}  // namespace zelmora::platform
