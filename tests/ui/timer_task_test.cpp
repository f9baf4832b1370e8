#include "ui/timer_task.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

using namespace std::chrono_literals;

class CountingTask : public TimerTask {
  public:
    explicit CountingTask(int period) : TimerTask(period) {}
    void tick() override { ticks.fetch_add(1); }
    std::atomic<int> ticks{0};
};

// Waits (bounded) until the task has ticked n times.
bool wait_ticks(const CountingTask& task, int n) {
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (task.ticks.load() < n) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(TimerTask, PeriodZeroIsOne) {
    CountingTask a(0);
    EXPECT_EQ(a.period(), 1);
    EXPECT_EQ(CountingTask(9).period(), 9);
    // Periods are 16 bits: one that comes to 0 there is 1 too, never a
    // division by zero in the tick.
    EXPECT_EQ(CountingTask(65536).period(), 1);
    EXPECT_EQ(CountingTask(-4).period(), 1);
    EXPECT_EQ(a.next(), nullptr);
}

TEST(TimerHook, AddPutsTheTaskAtTheHead) {
    TimerHook hook;
    CountingTask a(1000);
    CountingTask b(1000);
    TimerHook::add(&a);
    TimerHook::add(&b);
    EXPECT_EQ(b.next(), &a);
    EXPECT_EQ(a.next(), nullptr);
}

// A task of period 1 that notes, at each of its ticks, how often another
// task has ticked so far: what ran in which tick, read on the tick thread
// itself rather than sampled from outside.
class ObservingTask : public TimerTask {
  public:
    explicit ObservingTask(const CountingTask& other) : TimerTask(1), other_(other) {}
    void tick() override {
        const int n = count.load();
        if (n < static_cast<int>(seen.size())) {
            seen[static_cast<std::size_t>(n)] = other_.ticks.load();
            count.store(n + 1);
        }
    }
    std::array<int, 64> seen{};
    std::atomic<int> count{0};

  private:
    const CountingTask& other_;
};

TEST(TimerHook, TasksRunEveryPeriodTicks) {
    CountingTask third(3);
    ObservingTask every(third);
    {
        TimerHook hook;
        // The head runs first: every tick sees whether third has run in it.
        TimerHook::add(&every);
        TimerHook::add(&third);
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (every.count.load() < 13 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(5ms);
    }
    const int ticks = every.count.load();
    ASSERT_GE(ticks, 13);
    // third ran in exactly every third tick, and only then.
    std::vector<int> ran_in;
    for (int i = 1; i < ticks; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (every.seen[at] != every.seen[at - 1]) {
            EXPECT_EQ(every.seen[at], every.seen[at - 1] + 1) << i;
            ran_in.push_back(i);
        }
    }
    ASSERT_GE(ran_in.size(), 3u);
    for (std::size_t k = 1; k < ran_in.size(); ++k)
        EXPECT_EQ(ran_in[k] - ran_in[k - 1], 3) << k;
}

TEST(TimerHook, OnlyTheFirstHookStartsTheTickAndOnlyTheLastStopsIt) {
    ASSERT_EQ(TimerHook::live_hooks(), 0);
    EXPECT_FALSE(TimerHook::ticking());
    CountingTask task(1);
    auto outer = std::make_unique<TimerHook>();
    EXPECT_TRUE(TimerHook::ticking());
    TimerHook::add(&task);
    {
        // A second hook neither restarts the tick nor empties the list.
        TimerHook inner;
        EXPECT_EQ(TimerHook::live_hooks(), 2);
        const int seen = task.ticks.load();
        ASSERT_TRUE(wait_ticks(task, seen + 2));
    }
    EXPECT_TRUE(TimerHook::ticking());
    const int seen = task.ticks.load();
    ASSERT_TRUE(wait_ticks(task, seen + 2));

    outer.reset();
    EXPECT_FALSE(TimerHook::ticking());
    const int final_ticks = task.ticks.load();
    const std::uint16_t final_counter = TimerHook::tick_count();
    // Several tick periods pass: nothing runs any more.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(task.ticks.load(), final_ticks);
    EXPECT_EQ(TimerHook::tick_count(), final_counter);
}

TEST(TimerHook, ANewFirstHookStartsWithAnEmptyList) {
    CountingTask old_task(1);
    {
        TimerHook hook;
        TimerHook::add(&old_task);
        ASSERT_TRUE(wait_ticks(old_task, 1));
    }
    const int old_ticks = old_task.ticks.load();
    CountingTask new_task(1);
    TimerHook hook;
    TimerHook::add(&new_task);
    ASSERT_TRUE(wait_ticks(new_task, 3));
    EXPECT_EQ(old_task.ticks.load(), old_ticks);
    EXPECT_EQ(new_task.next(), nullptr);
}

}  // namespace
}  // namespace zelmora
