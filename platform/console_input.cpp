#include "platform/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/headless.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"
#include "platform/stop_request.h"
#include "platform/terminal_renderer.h"
#include "platform/wake_pipe.h"

namespace zelmora::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Keyboard input is the main thread's alone.
struct InputState {
    KeyDecoder decoder;
    bool keys_loaded = false;
    bool closed = false;
    int typed_ahead = 0;  // bytes still to read that came in cooked mode
    Clock::time_point last_bytes{};
};

InputState& state() {
    static InputState s;
    return s;
}

struct TerminfoKey {
    const char* capability;
    int code;
};

// The terminal's own sequences for the keys the program knows, on top of the
// common forms the decoder already understands.
constexpr TerminfoKey terminfo_keys[] = {
    {"kcuu1", 328}, {"kcud1", 336}, {"kcub1", 331}, {"kcuf1", 333}, {"khome", 327}, {"kend", 335},
    {"kpp", 329},   {"knp", 337},   {"kich1", 338}, {"kdch1", 339}, {"kcbt", 271},  {"kf1", 315},
    {"kf2", 316},   {"kf3", 317},   {"kf4", 318},   {"kf5", 319},   {"kf6", 320},   {"kf7", 321},
    {"kf8", 322},   {"kf9", 323},   {"kf10", 324},  {"kf11", 389},  {"kf12", 390},  {"kLFT5", 371},
    {"kRIT5", 372}, {"kHOM5", 375}, {"kEND5", 373},
};

bool ensure_started() {
    if (is_headless()) return false;
    if (!start_console()) return false;
    InputState& s = state();
    s.typed_ahead += take_typed_ahead();
    if (!s.keys_loaded) {
        s.keys_loaded = true;
        for (const auto& key : terminfo_keys) {
            s.decoder.add_sequence(terminfo_string(key.capability), key.code);
        }
    }
    return true;
}

void resolve_if_stale(InputState& s) {
    if (s.decoder.pending() &&
        Clock::now() - s.last_bytes >= std::chrono::milliseconds(escape_delay_ms)) {
        s.decoder.resolve_pending();
    }
}

// Waits up to timeout_ms for input and decodes it. True when woken by the
// wake pipe.
bool pump(InputState& s, int timeout_ms) {
    if (s.decoder.pending()) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s.last_bytes)
                .count();
        const int left = waited >= escape_delay_ms ? 0 : escape_delay_ms - static_cast<int>(waited);
        if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    const nfds_t count = (s.closed ? 0U : 1U) + (fds[1].fd >= 0 ? 1U : 0U);
    pollfd* first = s.closed ? &fds[1] : &fds[0];
    int ready = poll(first, count, timeout_ms);
    bool woke = false;
    if (ready > 0) {
        if (!s.closed && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char bytes[256];
            ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
            if (n > 0) {
                // An Enter typed before raw mode came as a line feed.
                for (ssize_t i = 0; i < n && s.typed_ahead > 0; ++i, --s.typed_ahead) {
                    if (bytes[i] == '\n') bytes[i] = '\r';
                }
                s.decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
                s.last_bytes = Clock::now();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal went away: nobody can type any more, so the
                // program should finish as it would on a hang-up.
                s.closed = true;
                request_stop();
            }
        }
        if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
            drain_wake_pipe();
            woke = true;
            // A resized terminal is redrawn at once, not at the next key.
            if (window_resize_pending()) flush_screen();
        }
    }
    resolve_if_stale(s);
    return woke;
}

}  // namespace

bool console_key_ready() {
    if (!ensure_started()) return false;
    InputState& s = state();
    if (!s.decoder.has_key()) pump(s, 0);
    return s.decoder.has_key();
}

int console_wait_key(int timeout_ms) {
    if (!ensure_started()) return 0;
    InputState& s = state();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        if (s.decoder.has_key()) return s.decoder.next_key();
        if (stop_requested()) return 0;
        int wait = -1;
        if (timeout_ms >= 0) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                // Bytes that came in time but may begin a sequence (a lone
                // Esc above all) are settled first, for at most the rest of
                // the escape delay: left pending, the Esc would answer the
                // next wait instead, or join its first key as an Alt key.
                if (s.decoder.pending() && !s.decoder.has_key()) pump(s, escape_delay_ms);
                resolve_if_stale(s);
                return s.decoder.next_key();
            }
            wait = static_cast<int>(left);
        }
        if (pump(s, wait)) return s.decoder.next_key();
    }
}

void reset_console_input() {
    InputState& s = state();
    s.decoder.clear();
    s.closed = false;
    s.typed_ahead = 0;
}

}  // namespace zelmora::platform
