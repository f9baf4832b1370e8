#include "ui/keyboard.h"

#include <atomic>
#include <chrono>

#include "platform/clock.h"
#include "platform/console_input.h"
#include "platform/headless.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/stop_request.h"
#include "platform/terminal_renderer.h"
#include "platform/time_slice.h"

namespace zelmora {

namespace {

// The push-back slot: -1 when empty. An atomic, so that the Ctrl-Break signal
// handler may fill it between any two instructions of a wait.
std::atomic<int> g_slot{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> g_no_release{false};
constexpr unsigned idle_release_period = 32;

// Empties the slot; -1 when it was empty.
int take_pushed_key() {
    return g_slot.exchange(-1);
}

bool slot_full() {
    return g_slot.load() >= 0;
}

// 0 for an Alt key the PC has no code for (Alt+Enter, Alt+Space...): such a
// key has no action anywhere, so the waits pass over it as if it was never
// typed, rather than taking it for Esc or for a time-out.
KeyCode from_console(int code) {
    if (code & platform::KeyDecoder::alt_flag) return alt_key_code(code & 0xFF);
    return static_cast<KeyCode>(code);
}

void push_esc_on_break() {
    push_key(key::esc);
}

}  // namespace

KeyCode read_key() {
    for (;;) {
        if (int pushed = take_pushed_key(); pushed >= 0) return static_cast<KeyCode>(pushed);
        if (platform::stop_requested()) platform::end_for_stop_request();
        if (platform::is_headless()) return key::esc;
        platform::flush_screen();
        if (int code = platform::console_wait_key(-1))
            if (KeyCode key = from_console(code)) return key;
    }
}

bool key_available() {
    if (slot_full()) return true;
    return !platform::is_headless() && platform::console_key_ready();
}

KeyCode wait_key_timeout(int seconds) {
    if (seconds <= 0) return 0;
    if (platform::is_headless()) return slot_full() ? static_cast<KeyCode>(take_pushed_key()) : 0;
    platform::flush_screen();
    using Clock = std::chrono::steady_clock;
    for (int pass = 0; pass < seconds; ++pass) {
        const int second = platform::dos_time().second;
        const auto pass_start = Clock::now();
        for (;;) {
            if (int pushed = take_pushed_key(); pushed >= 0) return static_cast<KeyCode>(pushed);
            if (platform::stop_requested()) platform::end_for_stop_request();
            const platform::DosTime now = platform::dos_time();
            if (now.second != second) break;
            // A clock that stands still (or a wait that started just before
            // the clock was set back) must not hold the question open: no
            // pass lasts more than a second of real time.
            const auto spent = Clock::now() - pass_start;
            if (spent >= std::chrono::seconds(1)) break;
            // Sleep until just after the seconds value should change.
            int wait_ms = (100 - now.hundredths) * 10 + 2;
            const auto cap =
                std::chrono::ceil<std::chrono::milliseconds>(std::chrono::seconds(1) - spent);
            if (cap.count() < wait_ms) wait_ms = static_cast<int>(cap.count());
            if (int code = platform::console_wait_key(wait_ms))
                if (KeyCode key = from_console(code)) return key;
            if (platform::is_headless()) break;
        }
    }
    return 0;
}

bool push_key(KeyCode key) {
    int expected = -1;
    return g_slot.compare_exchange_strong(expected, key);
}

KeyCode alt_key_code(int ch) {
    return key::alt(ch);
}

void idle_release() {
    // The screen is the host's business, not the scheduler's, so it stays
    // current with -M too.
    platform::flush_screen_if_due();
    if (g_no_release.load()) return;
    // The working loops come here for every user, log line and message line,
    // a few microseconds apart, and a yield is a system call that cost a run
    // a third as much again as its file work. The slice is given back on
    // every 32nd turn: still many times a millisecond, far more often than a
    // scheduler's time slice runs out.
    static std::atomic<unsigned> turns{0};
    if (turns.fetch_add(1, std::memory_order_relaxed) % idle_release_period == 0) {
        platform::release_time_slice();
    }
}

void set_no_time_slice_release(bool off) {
    g_no_release.store(off);
}

bool no_time_slice_release() {
    return g_no_release.load();
}

void install_break_handler() {
    platform::set_break_handler(push_esc_on_break);
    platform::install_signal_handlers();
}

void reset_keyboard() {
    g_slot.store(-1);
    g_no_release.store(false);
    platform::reset_console_input();
}

}  // namespace zelmora
