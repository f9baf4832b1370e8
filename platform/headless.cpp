#include "platform/headless.h"

#include <unistd.h>

#include <atomic>

namespace zelmora::platform {

namespace {
// -1 not yet decided, 0 a terminal, 1 headless.
std::atomic<int> g_state{-1};
}  // namespace

bool is_headless() {
    int state = g_state.load();
    if (state < 0) {
        state = (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) ? 0 : 1;
        int expected = -1;
        if (!g_state.compare_exchange_strong(expected, state)) state = expected;
    }
    return state == 1;
}

void become_headless() {
    g_state.store(1);
}

void force_headless(bool headless) {
    g_state.store(headless ? 1 : 0);
}

void reset_headless() {
    g_state.store(-1);
}

}  // namespace zelmora::platform
