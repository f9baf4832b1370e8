#pragma once
// Work run by the timer tick, about 18.2 times a second.
//
// While at least one TimerHook exists, a tick thread runs every 55 ms and
// calls the tick() of each task in the list whose period divides the tick
// counter. The hooks nest by count: the first starts the tick, the last one
// destroyed stops it (and waits for a tick in progress), so no task runs once
// the last hook is gone. Tasks are not taken off the list one by one: the
// owner destroys the hook before its tasks, and the next first hook starts
// with an empty list.
//
// tick() runs on the tick thread between any two steps of the main program.
// It may touch only its own members and its own screen cell: no allocation,
// no file, no other drawing. The tick thread holds platform::screen_mutex()
// while the tasks run, which is what makes their cell writes safe against the
// renderer; a task that writes a cell marks it (platform::mark_timer_cell) so
// that the terminal shows it at once.

#include <cstdint>

namespace zelmora {

class TimerTask {
  public:
    // A period of 0 ticks is taken as 1.
    explicit TimerTask(int period);
    TimerTask(const TimerTask&) = delete;
    TimerTask& operator=(const TimerTask&) = delete;

    virtual void tick() = 0;
    virtual ~TimerTask();

    std::uint16_t period() const { return period_; }
    TimerTask* next() const { return next_; }

  private:
    friend class TimerHook;
    TimerTask* next_ = nullptr;
    std::uint16_t period_ = 1;
};

class TimerHook {
  public:
    TimerHook();
    ~TimerHook();
    TimerHook(const TimerHook&) = delete;
    TimerHook& operator=(const TimerHook&) = delete;

    // Puts the task at the head of the list, safely against a running tick.
    static void add(TimerTask* task);

    // The number of hooks alive, and the tick counter (16 bits, wrapping).
    static int live_hooks();
    static std::uint16_t tick_count();
    static bool ticking();
};

// The time between ticks.
inline constexpr int timer_tick_ms = 55;

}  // namespace zelmora
