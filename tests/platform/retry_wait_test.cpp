#include "platform/retry_wait.h"

#include <gtest/gtest.h>

#include <chrono>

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
    retry_wait();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace zelmora::platform
