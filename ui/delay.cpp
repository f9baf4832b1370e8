/*
 * Sends each pause through one replaceable function pointer, held atomically so that swapping and
 * calling it cannot tear.
 */
#include "ui/delay.h"

#include <atomic>
#include <chrono>

#include "platform/headless.h"
#include "platform/retry_wait.h"

namespace zelmora {

namespace {

void default_delay(int milliseconds) {
    if (milliseconds <= 0 || platform::is_headless()) return;
    // Brings the screen up to date first, then blocks.
    platform::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<DelayHandler> g_handler{default_delay};

}  // namespace

void delay(int milliseconds) {
    g_handler.load()(milliseconds);
}

DelayHandler set_delay_handler(DelayHandler handler) {
    // The pointer is never null, so delay calls it unchecked; passing the returned handler back
    // restores it.
    return g_handler.exchange(handler != nullptr ? handler : default_delay);
}

}  // namespace zelmora
