// The keyboard layer without a terminal (as under cron); the keys themselves
// are tested through a pseudo-terminal in keyboard_terminal_test.cpp.

#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/headless.h"
#include "tests/support/alt_keys.h"

namespace zelmora {
namespace {

// Each test runs headless, so a read that finds no key returns a default instead of waiting. The
// pushed-back key lives outside the fixture and is cleared on both sides of a test; one left over
// would be the next test's first answer.
class Keyboard : public testing::Test {
  protected:
    void SetUp() override {
        platform::force_headless(true);
        reset_keyboard();
    }
    void TearDown() override {
        reset_keyboard();
        platform::reset_headless();
    }
};

TEST_F(Keyboard, PushedBackKeyIsReadFirstAndOnlyOnce) {
    EXPECT_FALSE(key_available());
    EXPECT_TRUE(push_key(78));
    EXPECT_TRUE(key_available());
    EXPECT_TRUE(key_available());  // looking consumes nothing
    EXPECT_EQ(read_key(), 78);
    EXPECT_FALSE(key_available());
}

// There is room for one key. The refused 'N' must not replace F1, and reading F1 frees the place,
// so the same push then succeeds.
TEST_F(Keyboard, SecondPushIsRefusedAndTheFirstKeyStays) {
    EXPECT_TRUE(push_key(key::f1));
    EXPECT_FALSE(push_key('N'));
    EXPECT_EQ(read_key(), key::f1);
    EXPECT_TRUE(push_key('N'));
    EXPECT_EQ(read_key(), 'N');
}

// The key is pushed first to tell the cases apart: a wait that looked would return 'Y', not 0.
TEST_F(Keyboard, ZeroSecondsAnswersZeroWithoutLookingAtTheKeyboard) {
    push_key('Y');
    EXPECT_EQ(wait_key_timeout(0), 0);
    EXPECT_EQ(wait_key_timeout(-3), 0);
    EXPECT_EQ(read_key(), 'Y');  // still there
}

TEST_F(Keyboard, HeadlessEveryQuestionTakesItsDefaultAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wait_key_timeout(20), 0);
    EXPECT_EQ(read_key(), key::esc);  // nobody can answer: the way out
    push_key('N');
    EXPECT_EQ(wait_key_timeout(10), 'N');
    // The two waits ask for 30 seconds together, so staying under 500 ms shows that neither ran
    // its time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(Keyboard, AltCodesOfEveryLetterAndDigit) {
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(alt_key_code(letters[i]), test::alt_letter_codes[i]) << letters[i];
        // 'C' - 'A' + 'a' gives 'c': both cases of a letter share one code.
        EXPECT_EQ(alt_key_code(letters[i] - 'A' + 'a'), test::alt_letter_codes[i]) << letters[i];
    }
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(alt_key_code('0' + d), test::alt_digit_codes[d]) << d;
    // '@', '[', '`' and '{' stand right beside the letter ranges, so a bound that is off by one
    // shows here.
    for (int ch : {int{'-'}, int{'~'}, int{' '}, 0, 0x82, int{'@'}, int{'['}, int{'`'}, int{'{'}})
        EXPECT_EQ(alt_key_code(ch), 0) << ch;
}

TEST_F(Keyboard, NoTimeSliceReleaseStillLetsIdleAndWaitsWork) {
    set_no_time_slice_release(true);
    EXPECT_TRUE(no_time_slice_release());
    idle_release();
    push_key('a');
    EXPECT_EQ(wait_key_timeout(3), 'a');
}

}  // namespace
}  // namespace zelmora
