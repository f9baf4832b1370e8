#include "platform/retry_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/stop_request.h"
#include "platform/wait_hook.h"

namespace zelmora::platform {
namespace {

int g_calls = 0;
void count_call() {
    ++g_calls;
}

class RetryWait : public ::testing::Test {
  protected:
    void TearDown() override {
        set_before_wait_hook(nullptr);
        reset_retry_interval();
        clear_stop_request();
    }
};

TEST_F(RetryWait, TheProductionIntervalIsOneSecondAndTestsCanShortenIt) {
    EXPECT_EQ(retry_interval(), std::chrono::milliseconds(1000));
    set_retry_interval(std::chrono::milliseconds(2));
    EXPECT_EQ(retry_interval(), std::chrono::milliseconds(2));
    reset_retry_interval();
    EXPECT_EQ(retry_interval(), std::chrono::milliseconds(1000));
}

TEST(RetryDelay, WaitsBeginAtAMillisecondAndDoubleUpToTheInterval) {
    using std::chrono::milliseconds;
    const std::pair<int, long long> schedule[] = {
        {1, 1},     {2, 2},     {3, 4},       {4, 8},    {5, 16},    {6, 32},
        {7, 64},    {8, 128},   {9, 256},     {10, 512}, {11, 1000}, {12, 1000},
        {40, 1000}, {68, 1000}, {1000, 1000}, {0, 1},    {-5, 1},
    };
    for (const auto& [wait, ms] : schedule) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(retry_delay(wait, milliseconds(1000)), milliseconds(ms));
    }
    // A shortened interval caps every wait, down to none at all.
    EXPECT_EQ(retry_delay(1, milliseconds(1)), milliseconds(1));
    EXPECT_EQ(retry_delay(68, milliseconds(1)), milliseconds(1));
    EXPECT_EQ(retry_delay(6, milliseconds(30)), milliseconds(30));
    EXPECT_EQ(retry_delay(5, milliseconds(30)), milliseconds(16));
    EXPECT_EQ(retry_delay(1, milliseconds(0)), milliseconds(0));
}

TEST(RetryDelay, ARecordHeldForGoodIsGivenUpAfterTheMinuteItAlwaysWas) {
    // 69 attempts with 68 waits between them, which add up to the 59 s of
    // 60 attempts a second apart (and a little over).
    EXPECT_EQ(retry_attempts, 69);
    long long total = 0;
    for (int wait = 1; wait < retry_attempts; ++wait)
        total += retry_delay(wait, std::chrono::milliseconds(1000)).count();
    EXPECT_EQ(total, 59'023);
}

TEST_F(RetryWait, EverySleepRunsTheHookFirst) {
    g_calls = 0;
    set_before_wait_hook(count_call);
    set_retry_interval(std::chrono::milliseconds(0));
    retry_wait(1);
    sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_calls, 2);
    set_before_wait_hook(nullptr);
    retry_wait(1);
    EXPECT_EQ(g_calls, 2);
}

TEST_F(RetryWait, SleepsTheWholeWait) {
    // The sixth wait is 32 ms, cut to the 30 of the interval.
    set_retry_interval(std::chrono::milliseconds(30));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(retry_wait(6));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    set_retry_interval(std::chrono::milliseconds(1000));
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(retry_wait(5));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(16));
}

TEST_F(RetryWait, AStopRequestEndsTheWaitAtOnce) {
    using namespace std::chrono_literals;
    // A wait of the real interval, a second: only the stop can end it early.
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([] {
        std::this_thread::sleep_for(50ms);
        request_stop();  // what the SIGTERM and SIGHUP handlers do
    });
    EXPECT_FALSE(retry_wait(20));
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms);
    // One that came before the wait ends it before it begins.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(sleep_for(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - again, 100ms);
}

}  // namespace
}  // namespace zelmora::platform
