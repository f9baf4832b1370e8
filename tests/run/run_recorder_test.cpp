/*
 * These tests take a RunRecorder through before() and after() for each action, then check both its
 * reports and the text in the journal file. Each OpenJournal on the same scratch directory plays
 * one run of the day, and the journal file is all that one run passes to the next. before()
 * answers whether the action may go ahead, and after() records it as done. The ActionLog tests
 * need no file: they turn hand-built reports and journals into log text and compare it line by
 * line.
 */
#include "run/run_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "run/action_log.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::ScratchDir;

const CalendarDate christmas(12, 25, 2026);
const ActionKey mail_17{17, ActionKind::mail, {}};
const ActionKey recipient_17{17, ActionKind::credit, "recipient"};
const ActionKey bulletin_17{17, ActionKind::bulletin, "/d/17.ans"};
// Conference 1, messages 1204 to 1205, and not late; the journal writes this as "done 17 mail 1
// 1204-1205".
const DoneAction posted_17{mail_17, PostedMail{1, 1204, 1205, false}};

// The journal as a run leaves it: loaded, opened, the run's line written.
struct OpenJournal {
    std::string path;
    LoadedJournal loaded;
    JournalAppender out;

    explicit OpenJournal(const ScratchDir& dir, int hour) : path(dir / "ZELMORA.JNL") {
        loaded = *load_journal(path).loaded;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // open is only noted here.
        if (!out.open(path, loaded)) ADD_FAILURE() << out.error();
        out.append(run_started_text({christmas, hour, 5, 1}, false));
    }

    // The recorder gets a pointer to out, so this object must stay alive and in place for as long
    // as the recorder is used.
    RunRecorder recorder(JournalMode mode = JournalMode::normal) {
        return RunRecorder(loaded.journal, christmas, mode, &out);
    }
};

// The day's first run, at 00:05: it e-mails record 17 and, given an action,
// is killed after it began that one.
void first_run_mails_17(const ScratchDir& dir, const ActionKey* killed_in = nullptr) {
    OpenJournal first(dir, 0);
    RunRecorder recorder = first.recorder();
    ASSERT_TRUE(recorder.before(mail_17));
    recorder.after(posted_17);
    if (killed_in != nullptr) {
        // With no after() for this action, the journal ends on a begin without its done, which is
        // the trace that a killed run leaves.
        ASSERT_TRUE(recorder.before(*killed_in));
    }
}

TEST(RunRecorder, BeginIsSyncedBeforeTheActionAndDoneAfter) {
    ScratchDir dir;
    OpenJournal journal(dir, 0);
    RunRecorder recorder = journal.recorder();
    ASSERT_TRUE(recorder.before(mail_17));
    // The action happens here: begin is on the disk already.
    EXPECT_EQ(dir.get("ZELMORA.JNL"), journal_line("zelmora journal 1") +
                                          journal_line("run 2026-12-25 00:05:01") +
                                          journal_line("begin 17 mail"));
    recorder.after(posted_17);
    EXPECT_EQ(dir.get("ZELMORA.JNL"),
              journal_line("zelmora journal 1") + journal_line("run 2026-12-25 00:05:01") +
                  journal_line("begin 17 mail") + journal_line("done 17 mail 1 1204-1205"));
    ASSERT_EQ(recorder.reports().size(), 1U);
    EXPECT_EQ(recorder.reports()[0].outcome, ActionOutcome::done);
}

// A run killed after posting record 17's reminder and while appending its
// bulletin; the next run that day.
TEST(RunRecorder, TheNextRunSkipsWhatWasDoneAndRepeatsOnlyTheInterrupted) {
    ScratchDir dir;
    // An ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(first_run_mails_17(dir, &bulletin_17));
    OpenJournal second(dir, 7);
    RunRecorder recorder = second.recorder();
    // The first run's done line refuses the mail, and held() then gives back the message numbers
    // posted at that time.
    EXPECT_FALSE(recorder.before(mail_17));
    ASSERT_NE(recorder.held(mail_17), nullptr);
    EXPECT_EQ(recorder.held(mail_17)->mail, (PostedMail{1, 1204, 1205, false}));
    EXPECT_TRUE(recorder.before(recipient_17));  // never done: done now, not "again"
    recorder.after({recipient_17, {}});
    // The first run left a begin without a done for this bulletin, so it is allowed again but
    // reported as repeated.
    EXPECT_TRUE(recorder.before(bulletin_17));
    recorder.after({bulletin_17, {}});

    // Reports stand in the order of the before() calls; the held mail has one although after() was
    // never called for it.
    ASSERT_EQ(recorder.reports().size(), 3U);
    EXPECT_EQ(recorder.reports()[0].outcome, ActionOutcome::held);
    EXPECT_EQ(recorder.reports()[0].action, posted_17);
    EXPECT_EQ(recorder.reports()[1].outcome, ActionOutcome::done);
    EXPECT_EQ(recorder.reports()[2].outcome, ActionOutcome::repeated);

    // A third run holds it all.
    OpenJournal third(dir, 9);
    // The second run's done line settles the bulletin, so the begin left by the first run no
    // longer causes a repeat.
    RunRecorder again = third.recorder();
    EXPECT_FALSE(again.before(mail_17));
    EXPECT_FALSE(again.before(recipient_17));
    EXPECT_FALSE(again.before(bulletin_17));
}

TEST(RunRecorder, ForcedDoesEverythingAgainAndStillRecords) {
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(first_run_mails_17(dir));
    OpenJournal second(dir, 7);
    RunRecorder forced = second.recorder(JournalMode::forced);
    EXPECT_EQ(forced.held(mail_17), nullptr);
    ASSERT_TRUE(forced.before(mail_17));
    // A message number other than 1204-1205 tells this second posting from the first.
    forced.after({mail_17, PostedMail{1, 1300, 1300, false}});
    EXPECT_EQ(forced.reports()[0].outcome, ActionOutcome::done);
    const JournalLoad reread = load_journal(dir / "ZELMORA.JNL");
    ASSERT_TRUE(reread.loaded);
    // The forced posting is added beside the earlier one, so record 17 now has two done actions
    // for the day.
    EXPECT_EQ(reread.loaded->journal.done_for(christmas, 17).size(), 2U);
}

TEST(RunRecorder, AFakeRunReadsTheJournalAndWritesNothing) {
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(first_run_mails_17(dir));
    const std::string before = dir.get("ZELMORA.JNL");
    // A fake run has no appender at all, yet it still gets its answers from the journal: the mail
    // is held, the bulletin would be done.
    RunRecorder fake(load_journal(dir / "ZELMORA.JNL").loaded->journal, christmas,
                     JournalMode::fake, nullptr);
    EXPECT_FALSE(fake.before(mail_17));
    EXPECT_TRUE(fake.before(bulletin_17));
    fake.after({bulletin_17, {}});
    EXPECT_EQ(dir.get("ZELMORA.JNL"), before);
    EXPECT_EQ(fake.reports()[0].outcome, ActionOutcome::held);
    EXPECT_FALSE(fake.journal_error());
}

TEST(RunRecorder, AJournalThatCannotBeWrittenStopsTheActions) {
    JournalAppender closed;  // never opened: every append fails
    // The journal is empty, so the refusals below cannot come from work done earlier.
    RunRecorder recorder(RunJournal(), christmas, JournalMode::normal, &closed);
    EXPECT_FALSE(recorder.before(mail_17));
    EXPECT_FALSE(recorder.before(bulletin_17));
    ASSERT_TRUE(recorder.journal_error());
    ASSERT_EQ(recorder.reports().size(), 2U);
    EXPECT_EQ(recorder.reports()[1].outcome, ActionOutcome::unrecorded);
}

// The long name has 35 characters and the log keeps 30, which leaves two blanks before the Action
// column.
std::string name_of(std::uint32_t record) {
    return record == 17 ? "Rebecca Quinlan-Harcourt-Montgomery" : "Ann Lee";
}

TEST(ActionLog, EveryActionOnItsLine) {
    CalendarDate due(12, 23, 2026);
    // Six reports give five lines, because the recipient credit gets none of its own. The mail
    // with a due date is the one counted as sent late, and its equal first and last numbers print
    // as the single "message 1300".
    const std::vector<ActionReport> reports = {
        {posted_17, ActionOutcome::held, {}, {}},
        {{recipient_17, {}}, ActionOutcome::done, {}, {}},
        {{bulletin_17, {}}, ActionOutcome::repeated, {}, {}},
        {{{5, ActionKind::mail, {}}, PostedMail{2, 1300, 1300, true}},
         ActionOutcome::done,
         due,
         {}},
        {{{5, ActionKind::bulletin, "/d/5.rip"}, {}},
         ActionOutcome::failed,
         {},
         "Unable to open bulletin output file: /d/5.rip: Permission denied"},
        {{{6, ActionKind::mail, {}}, {}}, ActionOutcome::unrecorded, {}, {}},
    };
    const std::vector<std::string> want = {
        "[Actions]",
        "",
        "Caught up 2 missed days (12/23/2026 to 12/24/2026): 1 reminder sent late.",
        "",
        "Rec#    Name                            Action",
        std::string(74, '='),
        "17      Rebecca Quinlan-Harcourt-Montg  skipped, done earlier today: e-mailed, messages "
        "1204-1205 in conference 1",
        "17      Rebecca Quinlan-Harcourt-Montg  bulletin /d/17.ans (again: an earlier run today "
        "stopped while doing it, so it may be there twice)",
        "5       Ann Lee                         e-mailed late, for 12/23/2026, message 1300 in "
        "conference 2",
        "5       Ann Lee                         bulletin /d/5.rip not written: Unable to open "
        "bulletin output file: /d/5.rip: Permission denied",
        "6       Ann Lee                         e-mail not done: the run journal could not be "
        "written",
        "",
        "",
    };
    // Two missed days before 12/25 give the range 12/23 to 12/24 in the heading.
    EXPECT_EQ(action_section(reports, name_of, christmas, 2), want);
}

TEST(ActionLog, ARunThatDidNothingSaysSo) {
    const std::vector<std::string> want = {
        "[Actions]",
        "",
        "Rec#    Name                            Action",
        std::string(74, '='),
        "(nothing was posted or written)",
        "",
        "",
    };
    // With zero missed days the "Caught up" line and its blank line are left out.
    EXPECT_EQ(action_section({}, name_of, christmas, 0), want);
}

TEST(ActionLog, ADayAlreadyDoneSaysWhenAndWhat) {
    // This run has no finishing stamp, so the heading names the later run, by its start at
    // 07:30:00 and not its end at 07:30:04.
    JournalRun killed{{christmas, 0, 5, 1}, false, {{mail_17, {}}}, {posted_17}, {}};
    JournalRun finished{{christmas, 7, 30, 0},
                        false,
                        {},
                        {{bulletin_17, {}}, {recipient_17, {}}},
                        JournalStamp{christmas, 7, 30, 4}};
    const std::vector<std::string> want = {
        "[Day Already Done]",
        "",
        "This date was done by the run of 12/25/2026 at 07:30:00; nothing new was posted or "
        "written.",
        "",
        "Rec#    Name                            Action",
        std::string(74, '='),
        "17      Rebecca Quinlan-Harcourt-Montg  e-mailed, messages 1204-1205 in conference 1",
        "17      Rebecca Quinlan-Harcourt-Montg  bulletin /d/17.ans",
        "",
        "",
    };
    // The list joins the done actions of both runs, the killed one's mail included, and again
    // leaves out the credit.
    EXPECT_EQ(day_done_section(RunJournal({killed, finished}), christmas, name_of), want);
}

}  // namespace
}  // namespace zelmora
