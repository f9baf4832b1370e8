#include "ui/timer_task.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/screen_cells.h"
#include "platform/terminal_renderer.h"

namespace zelmora {

namespace {

// The shared state of the mechanism. The task list and the tick counter are
// guarded by the screen mutex, which the tick thread holds while tasks run:
// linking a task in under it keeps a tick from walking a half-linked list.
struct TickState {
    TimerTask* head = nullptr;
    std::uint16_t ticks = 0;

    // Hooks, and the thread's life; guarded by control.
    std::mutex control;
    std::condition_variable wake;
    int hooks = 0;
    bool stopping = false;
    std::thread thread;
};

// Never destroyed: the tick thread may still be running while static objects
// are torn down at exit (a fatal error in the middle of the log); the exit
// handler below stops it first.
TickState& tick_state() {
    static auto* state = new TickState;
    return *state;
}

void run_tasks(TickState& s) {
    {
        // The tasks draw through windows, whose accesses then find the lock
        // already held by this thread.
        platform::ScreenAccess screen;
        ++s.ticks;
        const auto counter = static_cast<std::int16_t>(s.ticks);
        for (TimerTask* task = s.head; task != nullptr;) {
            // Read the link after the call, as the task list allows.
            if (counter % task->period() == 0) task->tick();
            task = task->next();
        }
    }
    platform::show_timer_cells();
}

void tick_loop(TickState& s) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::milliseconds(timer_tick_ms);
    std::unique_lock lock(s.control);
    for (;;) {
        // Waits to a fixed schedule, so a slow tick does not make the next
        // one late.
        if (s.wake.wait_until(lock, next, [&] { return s.stopping; })) return;
        lock.unlock();
        run_tasks(s);
        lock.lock();
        next += std::chrono::milliseconds(timer_tick_ms);
        const auto now = Clock::now();
        if (next < now) next = now;
    }
}

void stop_thread(TickState& s, std::unique_lock<std::mutex>& lock) {
    if (!s.thread.joinable()) return;
    s.stopping = true;
    s.wake.notify_all();
    std::thread thread = std::move(s.thread);
    lock.unlock();
    thread.join();
    platform::set_timer_thread_running(false);
    lock.lock();
    s.stopping = false;
}

void stop_at_exit() {
    TickState& s = tick_state();
    std::unique_lock lock(s.control);
    stop_thread(s, lock);
}

}  // namespace

// The period is 16 bits; one that is 0 there would divide the tick counter by
// zero, so it is 1 like a period of 0.
TimerTask::TimerTask(int period)
    : period_(static_cast<std::uint16_t>(period <= 0 || (period & 0xFFFF) == 0 ? 1 : period)) {}

TimerTask::~TimerTask() = default;

TimerHook::TimerHook() {
    TickState& s = tick_state();
    std::unique_lock lock(s.control);
    if (++s.hooks != 1) return;
    {
        std::lock_guard screen(platform::screen_mutex());
        s.head = nullptr;
    }
    static bool exit_handler = [] { return std::atexit(stop_at_exit) == 0; }();
    (void)exit_handler;
    // From now on the main thread's drawing takes the screen lock too.
    platform::set_timer_thread_running(true);
    s.thread = std::thread(tick_loop, std::ref(s));
}

TimerHook::~TimerHook() {
    TickState& s = tick_state();
    std::unique_lock lock(s.control);
    if (--s.hooks == 0) stop_thread(s, lock);
}

void TimerHook::add(TimerTask* task) {
    if (task == nullptr) return;
    TickState& s = tick_state();
    std::lock_guard screen(platform::screen_mutex());
    task->next_ = s.head;
    s.head = task;
}

int TimerHook::live_hooks() {
    TickState& s = tick_state();
    std::lock_guard lock(s.control);
    return s.hooks;
}

std::uint16_t TimerHook::tick_count() {
    TickState& s = tick_state();
    std::lock_guard screen(platform::screen_mutex());
    return s.ticks;
}

bool TimerHook::ticking() {
    TickState& s = tick_state();
    std::lock_guard lock(s.control);
    return s.thread.joinable();
}

}  // namespace zelmora
