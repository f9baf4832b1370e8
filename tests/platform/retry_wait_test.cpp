#include "platform/retry_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

TEST_F(RetryWait, EverySleepRunsTheHookFirst) {
    g_calls = 0;
    set_before_wait_hook(count_call);
    set_retry_interval(std::chrono::milliseconds(0));
    retry_wait();
    sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_calls, 2);
    set_before_wait_hook(nullptr);
    retry_wait();
    EXPECT_EQ(g_calls, 2);
}

TEST_F(RetryWait, SleepsTheWholeInterval) {
    set_retry_interval(std::chrono::milliseconds(30));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(retry_wait());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(RetryWait, AStopRequestEndsTheWaitAtOnce) {
    using namespace std::chrono_literals;
    // The real interval: only the stop can end this wait early.
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([] {
        std::this_thread::sleep_for(50ms);
        request_stop();  // what the SIGTERM and SIGHUP handlers do
    });
    EXPECT_FALSE(retry_wait());
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms);
    // One that came before the wait ends it before it begins.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(sleep_for(10s));
    EXPECT_LT(std::chrono::steady_clock::now() - again, 100ms);
}

}  // namespace
}  // namespace zelmora::platform
