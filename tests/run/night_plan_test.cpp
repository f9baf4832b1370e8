/*
 * Plans nights in scratch directories and checks the verdict, the count of missed days, the lock
 * and the message that come back. A shared helper fixes today as Christmas 2026, so the tests vary
 * just the journal on disk, the mode and the last calls handed in through a callback. The lock
 * sits in the returned plan, so a test that needs the board held keeps that plan alive while it
 * makes the next one.
 */
#include "run/night_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::ScratchDir;

const CalendarDate christmas(12, 25, 2026);

// A journal whose last completed run was on `date`.
std::string completed_on(const CalendarDate& date) {
    return journal_file_text(
        RunJournal({JournalRun{{date, 0, 5, 1}, false, {}, {}, JournalStamp{date, 0, 5, 9}}}));
}

NightPlan plan(const ScratchDir& dir, JournalMode mode = JournalMode::normal,
               std::vector<CalendarDate> calls = {}) {
    return plan_night(dir.root() + "/", "ZELMORA.INI", christmas, mode, [calls] { return calls; });
}

TEST(NightPlan, AFirstRunGoesAndTakesTheLock) {
    ScratchDir dir;
    const NightPlan first = plan(dir);
    EXPECT_EQ(first.verdict, NightVerdict::go);
    EXPECT_TRUE(first.lock.acquired());
    EXPECT_FALSE(first.journal.exists);
    EXPECT_EQ(first.missed, 0);
    EXPECT_FALSE(dir.exists("ZELMORA.jnl"));  // nothing written yet

    // `first` is still in scope and holds the lock, so this plan finds the board busy; the holder
    // is this same process, hence getpid in the message.
    const NightPlan second = plan(dir);
    EXPECT_EQ(second.verdict, NightVerdict::busy);
    EXPECT_EQ(second.message, "Zelmora - Busy: another run is in progress on this board (" +
                                  dir.root() + "/ZELMORA.lck is held by process " +
                                  std::to_string(::getpid()) + "); nothing was written.");
}

TEST(NightPlan, WhatTheJournalDecides) {
    CalendarDate three_days_ago = christmas;
    // A last run on 12/22 leaves the 23rd and 24th without one before 12/25: the 2 missed days
    // expected below.
    three_days_ago.add_days(-3);
    CalendarDate tomorrow = christmas;
    tomorrow.add_days(1);
    struct Case {
        const char* what;
        std::string journal;
        JournalMode mode;
        NightVerdict verdict;
        int missed;
    };
    const Case cases[] = {
        {"today already done", completed_on(christmas), JournalMode::normal, NightVerdict::day_done,
         0},
        {"today done, forced", completed_on(christmas), JournalMode::forced, NightVerdict::go, 0},
        {"today done, fake", completed_on(christmas), JournalMode::fake, NightVerdict::day_done, 0},
        {"three days since", completed_on(three_days_ago), JournalMode::normal, NightVerdict::go,
         2},
        {"clock behind", completed_on(tomorrow), JournalMode::normal, NightVerdict::refused, 0},
        {"clock behind, forced", completed_on(tomorrow), JournalMode::forced, NightVerdict::go, 0},
        {"damaged", "zelmora journal 1 #00000000\r\nmore\r\n", JournalMode::normal,
         NightVerdict::fatal, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.put("ZELMORA.JNL", c.journal);
        const NightPlan got = plan(dir, c.mode);
        EXPECT_EQ(got.verdict, c.verdict) << c.what;
        EXPECT_EQ(got.missed, c.missed) << c.what;
        // Planning leaves the journal as it was, even a damaged one or in forced mode.
        EXPECT_EQ(dir.get("ZELMORA.JNL"), c.journal) << c.what;
    }
}

TEST(NightPlan, WithoutAJournalTheLastCallsJudgeTheClock) {
    ScratchDir dir;
    CalendarDate later = christmas;
    later.add_days(30);
    // Seven last calls on 01/24/2027, 30 days ahead of today, are enough to refuse the night.
    const NightPlan got = plan(dir, JournalMode::normal, std::vector<CalendarDate>(7, later));
    EXPECT_EQ(got.verdict, NightVerdict::refused);
    EXPECT_EQ(
        got.message.rfind("Zelmora - Refused: today's date 12/25/2026 is earlier than 7 of", 0), 0U)
        << got.message;
}

TEST(NightPlan, AFakeRunTakesNoLock) {
    ScratchDir dir;
    const NightPlan real = plan(dir);
    ASSERT_TRUE(real.lock.acquired());
    // In normal mode this would be busy, since `real` still holds the lock.
    EXPECT_EQ(plan(dir, JournalMode::fake).verdict, NightVerdict::go);
}

}  // namespace
}  // namespace zelmora
