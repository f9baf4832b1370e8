/*
 * Pins down the text form of the run journal and the answers drawn from it, without touching a
 * disk. Texts become checked lines through journal_line, runs become a whole file through
 * journal_file_text, and parse_journal turns bytes back into runs while telling a torn tail from
 * damage. The query tests then ask those runs what was done, interrupted, completed or mailed on
 * given days. Most of them share the three runs of sample_journal, where one run has no end and a
 * later one finishes its work, and several drop the last run to get the state after the kill.
 */
#include "run/run_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

// The constructor takes month, day, year, while the journal writes the same day as 2026-12-25.
const CalendarDate christmas(12, 25, 2026);
const CalendarDate christmas_eve(12, 24, 2026);
// The path is the target part of the bulletin's key, so the begin, the done and the lookup must
// all use the same string to match.
const std::string bulletin_17 = "/srv/bbs/c/TRIBBS/DISPLAY/17.ans";

TEST(JournalLine, ChecksAreTheCrc32OfTheText) {
    // The standard check value of CRC-32.
    EXPECT_EQ(crc32_of("123456789"), 0xCBF43926U);
    // With no bytes to process, the starting value and the final inversion of CRC-32 cancel out,
    // which leaves 0.
    EXPECT_EQ(crc32_of(""), 0U);
}

// The expected lines are spelled out here because tests that build theirs with journal_line would
// move along with a changed check or line end and still pass.
TEST(JournalLine, EveryEntryIsWrittenAsOneCheckedLine) {
    struct Case {
        std::string text;
        std::string line;
    };
    const JournalStamp start{christmas, 0, 5, 1};
    // The check is eight lowercase hex digits with leading zeros kept, as in #0a3b7519, and the
    // line ends in CR LF. Optional words such as "forced" and "late" stand inside the checked
    // text, so each changes the check: the same mail gives 95492429 without "late" and d971a59c
    // with it. A bulletin's begin carries at= and a length before its path.
    const Case cases[] = {
        {std::string(journal_header), "zelmora journal 1 #c7455ca6\r\n"},
        {run_started_text(start, false), "run 2026-12-25 00:05:01 #78758280\r\n"},
        {run_started_text(start, true), "run 2026-12-25 00:05:01 forced #0a3b7519\r\n"},
        {action_begun_text({{17, ActionKind::mail, {}}, {}}), "begin 17 mail #4e28634d\r\n"},
        {action_done_text({{17, ActionKind::mail, {}}, PostedMail{1, 1204, 1205, false}}),
         "done 17 mail 1 1204-1205 #95492429\r\n"},
        {action_done_text({{17, ActionKind::mail, {}}, PostedMail{1, 1204, 1205, true}}),
         "done 17 mail 1 1204-1205 late #d971a59c\r\n"},
        {action_begun_text({{17, ActionKind::credit, "sender"}, {}}),
         "begin 17 credit sender #3fb8d0ab\r\n"},
        {action_done_text({{17, ActionKind::credit, "sender"}, {}}),
         "done 17 credit sender #0ffc714d\r\n"},
        {action_begun_text({{17, ActionKind::bulletin, bulletin_17}, 2048}),
         "begin 17 bulletin at=2048 /srv/bbs/c/TRIBBS/DISPLAY/17.ans #d8f34f4f\r\n"},
        {run_ended_text({christmas, 0, 5, 9}), "end 2026-12-25 00:05:09 #e99fdd5a\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journal_line(c.text), c.line) << c.text;
}

// Christmas Eve: a completed run. Christmas: a run killed while appending
// record 17's bulletin, then a second run that finished the night.
RunJournal sample_journal() {
    // The fields are the start, the forced flag, the begun actions, the done actions and the end.
    // This run has an end, which makes it a completed one.
    JournalRun eve{{christmas_eve, 0, 5, 0}, false, {}, {}, JournalStamp{christmas_eve, 0, 5, 4}};
    eve.begun = {{{3, ActionKind::mail, {}}, {}}};
    eve.done = {{{3, ActionKind::mail, {}}, PostedMail{1, 1200, 1200, false}}};

    // The empty last field is the missing end, and that is what marks this run as killed.
    JournalRun killed{{christmas, 0, 5, 1}, false, {}, {}, {}};
    // Three actions are begun but only the first two appear in done, which leaves the bulletin as
    // the one interrupted action.
    killed.begun = {{{17, ActionKind::mail, {}}, {}},
                    {{17, ActionKind::credit, "sender"}, {}},
                    {{17, ActionKind::bulletin, bulletin_17}, 0}};
    killed.done = {{{17, ActionKind::mail, {}}, PostedMail{1, 1204, 1205, false}},
                   {{17, ActionKind::credit, "sender"}, {}}};

    // A second run on the same date, started at 07:30:00 and forced. Queries by date therefore
    // have to look through two runs for Christmas.
    JournalRun again{{christmas, 7, 30, 0}, true, {}, {}, JournalStamp{christmas, 7, 30, 2}};
    // The bulletin of record 17 is begun again under the same key, so its done below settles the
    // begin of the killed run too. The path of record 21 contains a space, which the parser must
    // keep as part of the target.
    again.begun = {{{17, ActionKind::bulletin, bulletin_17}, 0},
                   {{21, ActionKind::bulletin, "/d/21 x.ans"}, 517}};
    again.done = {{{17, ActionKind::bulletin, bulletin_17}, {}},
                  {{21, ActionKind::bulletin, "/d/21 x.ans"}, {}}};
    // Runs are listed oldest first, the order in which they would have been appended.
    return RunJournal({eve, killed, again});
}

// Compares field by field so that a failure names the run's index and the field that differs.
void expect_same_runs(const RunJournal& got, const RunJournal& want) {
    // A fatal check, since the loop indexes both lists by the size of the wanted one.
    ASSERT_EQ(got.runs().size(), want.runs().size());
    for (std::size_t i = 0; i < want.runs().size(); ++i) {
        const JournalRun& g = got.runs()[i];
        const JournalRun& w = want.runs()[i];
        EXPECT_EQ(g.started, w.started) << i;
        EXPECT_EQ(g.forced, w.forced) << i;
        EXPECT_EQ(g.begun, w.begun) << i;
        EXPECT_EQ(g.done, w.done) << i;
        EXPECT_EQ(g.ended, w.ended) << i;
    }
}

TEST(JournalFile, ReadsBackWhatItWrites) {
    const RunJournal journal = sample_journal();
    const std::string text = journal_file_text(journal);
    const JournalParse parsed = parse_journal(text);
    EXPECT_FALSE(parsed.damaged_line);
    EXPECT_FALSE(parsed.torn_tail);
    // The good length covers the whole text, so nothing at the end was set aside.
    EXPECT_EQ(parsed.good_length, text.size());
    expect_same_runs(parsed.journal, journal);
}

TEST(JournalFile, BeginIsFollowedByItsDone) {
    // A run keeps begun and done actions in separate lists, so the writer has to bring each done
    // back behind its begin. The mail is a single message, hence 9-9, and with no end in the run
    // no end line is written.
    RunJournal journal({JournalRun{{christmas, 0, 5, 1},
                                   false,
                                   {{{5, ActionKind::mail, {}}, {}}},
                                   {{{5, ActionKind::mail, {}}, PostedMail{2, 9, 9, false}}},
                                   {}}});
    EXPECT_EQ(journal_file_text(journal),
              journal_line("zelmora journal 1") + journal_line("run 2026-12-25 00:05:01") +
                  journal_line("begin 5 mail") + journal_line("done 5 mail 2 9-9"));
}

TEST(JournalFile, AnEmptyFileIsAnEmptyJournal) {
    const JournalParse parsed = parse_journal("");
    EXPECT_TRUE(parsed.journal.empty());
    EXPECT_FALSE(parsed.damaged_line);
    EXPECT_FALSE(parsed.torn_tail);
}

// What a crash in the middle of an append leaves after good lines: never
// damage, the torn part is simply not there.
TEST(JournalFile, ATornLastLineIsNotDone) {
    // The good part ends with a begin whose done is the line being torn in each case.
    const std::string good = journal_line("zelmora journal 1") +
                             journal_line("run 2026-12-25 00:05:01") +
                             journal_line("begin 17 mail");
    const std::string done = journal_line("done 17 mail 1 1204-1205");
    struct Case {
        const char* what;
        std::string tail;
    };
    // Dropping two characters removes just the CR LF, and dropping five also takes three of the
    // eight check digits. A line lacking its LF counts as torn even where its check is complete.
    // The last case has its line end but a check that is off by one in the last digit, 8 for 9.
    const Case cases[] = {
        {"cut before its line end", done.substr(0, done.size() - 2)},
        {"cut in its check", done.substr(0, done.size() - 5)},
        {"cut after a few bytes", done.substr(0, 4)},
        {"only its CR", done.substr(0, done.size() - 1)},
        {"zeros where the data never reached the disk", std::string(12, '\0')},
        {"a whole line whose check is wrong", "done 17 mail 1 1204-1205 #95492428\r\n"},
    };
    for (const Case& c : cases) {
        const JournalParse parsed = parse_journal(good + c.tail);
        EXPECT_TRUE(parsed.torn_tail) << c.what;
        EXPECT_FALSE(parsed.damaged_line) << c.what;
        // The good length stops right after the begin line, leaving out every byte of the torn
        // tail.
        EXPECT_EQ(parsed.good_length, good.size()) << c.what;
        ASSERT_EQ(parsed.journal.runs().size(), 1U) << c.what;
        EXPECT_TRUE(parsed.journal.runs()[0].done.empty()) << c.what;
        // Since the torn done does not count, the mail is still begun and not done, and is
        // reported as interrupted.
        EXPECT_EQ(parsed.journal.interrupted(christmas),
                  (std::vector<BegunAction>{{{17, ActionKind::mail, {}}, {}}}))
            << c.what;
    }
    // A torn header: a journal that was never more than begun.
    const JournalParse header = parse_journal("zelmora jour");
    EXPECT_TRUE(header.torn_tail);
    // Not even the first line is whole, so no byte of the file is good.
    EXPECT_EQ(header.good_length, 0U);
    EXPECT_TRUE(header.journal.empty());
}

TEST(JournalFile, ABadLineBeforeTheLastIsDamage) {
    const std::string header = journal_line("zelmora journal 1");
    const std::string run = journal_line("run 2026-12-25 00:05:01");
    const std::string after = journal_line("end 2026-12-25 00:05:09");
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t line;
        std::string damage;
    };
    const Case cases[] = {
        {"a changed character", header + run + "begin 18 mail #4e28634d\r\n" + after, 3,
         "its check does not match its text"},
        {"a line without a check", header + run + "begin 17 mail\r\n" + after, 3,
         "its check does not match its text"},
        {"another program's file", journal_line("zelmora journal 2") + run, 1,
         "it is not a Zelmora run journal"},
        {"an unknown entry", header + run + journal_line("sent 17 mail") + after, 3,
         "an entry this program does not know"},
        {"an action before any run", header + journal_line("begin 17 mail") + run, 2,
         "an action outside a run"},
        {"an action after its run's end",
         header + run + after + journal_line("done 17 credit system"), 4,
         "an action outside a run"},
        {"a day that does not exist", header + journal_line("run 2026-02-29 00:05:01") + after, 2,
         "a date or time that does not exist"},
        {"record 0", header + run + journal_line("begin 0 mail") + after, 3, "a malformed begin"},
        {"a counter this program does not keep",
         header + run + journal_line("done 17 credit sysop") + after, 3, "a malformed done"},
        {"a mail without its numbers", header + run + journal_line("done 17 mail 1") + after, 3,
         "a malformed done"},
        {"message numbers backwards", header + run + journal_line("done 17 mail 1 9-8") + after, 3,
         "a malformed done"},
        {"a bulletin without its file", header + run + journal_line("done 17 bulletin") + after, 3,
         "a malformed done"},
        {"an end twice", header + run + after + after + run, 4, "an end without its run"},
        // Its check is right, so it was written whole: not a torn line.
        {"a last line that says nothing known", header + run + journal_line("frob"), 3,
         "an entry this program does not know"},
    };
    for (const Case& c : cases) {
        const JournalParse parsed = parse_journal(c.bytes);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.damaged_line) << c.what;
        EXPECT_EQ(*parsed.damaged_line, c.line) << c.what;
        EXPECT_EQ(parsed.damage, c.damage) << c.what;
    }
}

TEST(JournalFile, LinesEndingInALineFeedAloneReadAlike) {
    std::string text = journal_file_text(sample_journal());
    // Every CR is dropped while the checks stay as written, so this passes only if the check does
    // not cover the line end.
    std::string bare;
    for (char c : text)
        if (c != '\r') bare += c;
    const JournalParse parsed = parse_journal(bare);
    EXPECT_FALSE(parsed.damaged_line);
    expect_same_runs(parsed.journal, sample_journal());
}

// Found by key among the entries of many records, in no order of record:
// the first entry of a key in journal order, never one of another date, kind
// or target.
TEST(JournalQueries, TheDoneIndexFindsTheFirstEntryOfAKey) {
    // The message number serves as both first and last, which gives each mail a recognisable
    // value: the two mails of record 3 differ only in 11 and 20.
    const auto mail = [](std::uint32_t record, std::int32_t message) {
        return DoneAction{{record, ActionKind::mail, {}}, PostedMail{2, message, message, false}};
    };
    const auto bulletin = [](std::uint32_t record, std::string target) {
        return DoneAction{{record, ActionKind::bulletin, std::move(target)}, std::nullopt};
    };
    // The mail of record 5 exists on this date alone, so finding it through the Christmas index
    // would mean the date was ignored.
    JournalRun eve{{christmas_eve, 21, 30, 0}, false, {}, {mail(5, 1)}, {}};
    // The records stand in the order 9, 5, 3, 5, and record 5 has two bulletins that only their
    // targets tell apart.
    JournalRun first{{christmas, 21, 30, 0},
                     false,
                     {},
                     {mail(9, 10), bulletin(5, "A.BBS"), mail(3, 11), bulletin(5, "B.BBS")},
                     {}};
    JournalRun second{{christmas, 22, 0, 0}, true, {}, {mail(3, 20), mail(7, 21)}, {}};
    const RunJournal journal({eve, first, second});
    const DoneIndex index(journal, christmas);

    struct Case {
        ActionKey key;
        std::optional<DoneAction> found;
    };
    // The misses probe different parts of the key: an unknown target, a kind the record lacks, and
    // records that are absent, 4 lying between recorded ones and 10 beyond the largest.
    const Case cases[] = {
        {{3, ActionKind::mail, {}}, mail(3, 11)},  // the first run's, not the second's
        {{7, ActionKind::mail, {}}, mail(7, 21)},
        {{9, ActionKind::mail, {}}, mail(9, 10)},
        {{5, ActionKind::bulletin, "B.BBS"}, bulletin(5, "B.BBS")},
        {{5, ActionKind::bulletin, "C.BBS"}, std::nullopt},
        {{5, ActionKind::mail, {}}, std::nullopt},  // done on Christmas Eve only
        {{9, ActionKind::credit, "sender"}, std::nullopt},
        {{4, ActionKind::mail, {}}, std::nullopt},
        {{10, ActionKind::mail, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const DoneAction* found = index.find(c.key);
        // Presence is compared first and fatally, so that both sides can be dereferenced below.
        ASSERT_EQ(found != nullptr, c.found.has_value()) << c.key.record << " " << c.key.target;
        if (found) {
            EXPECT_EQ(*found, *c.found) << c.key.record << " " << c.key.target;
        }
    }
    // The same key that is found for Christmas gives null from an index built for the next day.
    EXPECT_EQ(DoneIndex(journal, CalendarDate(12, 26, 2026)).find({3, ActionKind::mail, {}}),
              nullptr);
}

TEST(JournalQueries, WhatTheRunsOfADateDid) {
    const RunJournal journal = sample_journal();
    const ActionKey mail_17{17, ActionKind::mail, {}};
    const ActionKey bulletin{17, ActionKind::bulletin, bulletin_17};
    EXPECT_TRUE(journal.holds(christmas, mail_17));
    EXPECT_TRUE(journal.holds(christmas, bulletin));  // finished by the second run
    EXPECT_FALSE(journal.holds(christmas, {17, ActionKind::credit, "recipient"}));
    EXPECT_FALSE(journal.holds(christmas_eve, mail_17));
    EXPECT_FALSE(journal.holds(CalendarDate(12, 26, 2026), mail_17));

    // The list joins both Christmas runs in journal order: mail and credit from the killed run,
    // then the bulletin from the second. The bulletin of record 21 is left out.
    const std::vector<DoneAction> for_17 = journal.done_for(christmas, 17);
    ASSERT_EQ(for_17.size(), 3U);
    EXPECT_EQ(for_17[0].mail, (PostedMail{1, 1204, 1205, false}));
    EXPECT_EQ(for_17[1].key, (ActionKey{17, ActionKind::credit, "sender"}));
    EXPECT_EQ(for_17[2].key, bulletin);
    // Record 3 was mailed on Christmas Eve, so it counts for that date and not for this one.
    EXPECT_TRUE(journal.done_for(christmas, 3).empty());
    EXPECT_EQ(journal.done_for(christmas_eve, 3).size(), 1U);
}

TEST(JournalQueries, AnActionBegunAndNeverDoneIsInterrupted) {
    RunJournal journal = sample_journal();
    // The second run of Christmas finished the bulletin the first left.
    EXPECT_TRUE(journal.interrupted(christmas).empty());
    std::vector<JournalRun> runs = journal.runs();
    // Without the second run the bulletin has a begin and no done. The result is the begun entry
    // itself, with its file length of 0.
    runs.pop_back();
    EXPECT_EQ(RunJournal(runs).interrupted(christmas),
              (std::vector<BegunAction>{{{17, ActionKind::bulletin, bulletin_17}, 0}}));
}

TEST(JournalFile, ABulletinBeginGivesTheFileLength) {
    struct Case {
        const char* line;
        std::optional<std::int64_t> length;
    };
    // The length is 64 bits wide, as 123456789012 does not fit in 32, and the path after it runs
    // to the end of the line, spaces included. A missing at=, a negative length or a length with
    // no path behind it makes the begin malformed, shown here as no value.
    const Case cases[] = {
        {"begin 4 bulletin at=0 C:\\TRIBBS\\DISPLAY\\4.ans", 0},
        {"begin 4 bulletin at=123456789012 /srv/a b/4.rip", 123456789012},
        {"begin 4 bulletin C:\\TRIBBS\\DISPLAY\\4.ans", std::nullopt},  // malformed
        {"begin 4 bulletin at=-1 /d/4.ans", std::nullopt},
        {"begin 4 bulletin at=12", std::nullopt},
    };
    for (const Case& c : cases) {
        const JournalParse parsed = parse_journal(
            journal_line("zelmora journal 1") + journal_line("run 2026-12-25 00:05:01") +
            journal_line(c.line) + journal_line("end 2026-12-25 00:05:09"));
        if (!c.length) {
            EXPECT_EQ(parsed.damaged_line, 3U) << c.line;
            continue;
        }
        ASSERT_FALSE(parsed.damaged_line) << c.line << ": " << parsed.damage;
        ASSERT_EQ(parsed.journal.runs()[0].begun.size(), 1U);
        EXPECT_EQ(parsed.journal.runs()[0].begun[0].file_length, c.length) << c.line;
    }
}

TEST(JournalQueries, CompletedRunsAndTheLastOfThem) {
    const RunJournal journal = sample_journal();
    const JournalRun* done = journal.completed_run_on(christmas);
    ASSERT_NE(done, nullptr);
    // The killed run of 00:05:01 comes first on this date but has no end, so the answer is the run
    // of 07:30:00.
    EXPECT_EQ(done->started, (JournalStamp{christmas, 7, 30, 0}));
    EXPECT_EQ(journal.last_completed_date(), christmas);

    std::vector<JournalRun> runs = journal.runs();
    runs.pop_back();  // Christmas never completed
    const RunJournal killed(runs);
    EXPECT_EQ(killed.completed_run_on(christmas), nullptr);
    // With no completed run left on Christmas, the last completed date falls back a day.
    EXPECT_EQ(killed.last_completed_date(), christmas_eve);
    EXPECT_FALSE(RunJournal().last_completed_date());
}

TEST(JournalQueries, MailedBetweenTwoDays) {
    const RunJournal journal = sample_journal();
    const std::int32_t eve = christmas_eve.day_number();
    // The range takes day numbers and includes both ends: a range of one day finds that day's
    // mail, and the next line starts one day later and misses it.
    EXPECT_TRUE(journal.mailed_between(3, eve, eve));
    EXPECT_FALSE(journal.mailed_between(3, eve + 1, eve + 5));
    // Christmas is eve + 1, the last day of the range, so this covers the upper end.
    EXPECT_TRUE(journal.mailed_between(17, eve - 3, eve + 1));
    EXPECT_FALSE(journal.mailed_between(21, eve - 3, eve + 1));  // only a bulletin
}

TEST(JournalPruning, OldRunsGoTheNewestCompletedStays) {
    const RunJournal journal = sample_journal();
    // The given day itself is kept. Both Christmas runs stay, the killed one included, and the run
    // of Christmas Eve goes.
    const RunJournal kept = journal.pruned(christmas.day_number());
    ASSERT_EQ(kept.runs().size(), 2U);
    EXPECT_EQ(kept.runs()[0].started.date, christmas);

    // A board left for months: its last completed run is still known.
    std::vector<JournalRun> runs = journal.runs();
    runs.pop_back();
    // Both remaining runs are older than the limit. The killed run goes although it is the newer
    // one, and the completed run of Christmas Eve stays, so that last_completed_date still has an
    // answer.
    const RunJournal months = RunJournal(runs).pruned(christmas.day_number() + 90);
    ASSERT_EQ(months.runs().size(), 1U);
    EXPECT_EQ(months.runs()[0].started.date, christmas_eve);
    EXPECT_EQ(months.last_completed_date(), christmas_eve);
}

}  // namespace
}  // namespace zelmora
