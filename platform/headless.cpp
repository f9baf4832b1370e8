#include "platform/headless.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/printable_text.h"
#include "platform/terminal_renderer.h"

namespace zelmora::platform {

namespace {
// -1 not yet decided, 0 a terminal, 1 headless.
std::atomic<int> g_state{-1};
std::mutex g_deciding;

int decide() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return 1;
    std::string why;
    if (terminal_drivable(why)) return 0;
    // Said once, so the sysop knows why there is no screen; every message is
    // still written to standard error.
    std::fprintf(stderr, "Zelmora: %s; running without a screen\n", printable_text(why).c_str());
    std::fflush(stderr);
    return 1;
}
}  // namespace

bool is_headless() {
    int state = g_state.load();
    if (state < 0) {
        std::lock_guard lock(g_deciding);
        state = g_state.load();
        if (state < 0) {
            state = decide();
            int expected = -1;
            if (!g_state.compare_exchange_strong(expected, state)) state = expected;
        }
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
