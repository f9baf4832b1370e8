#pragma once
// The memory of the board's nightly runs, which the BBS files do not give:
// the date of each real run and, as each action of it completes, the record
// and what was done for it. A second run on the same date does only what the
// journal does not hold, and a run stopped part-way is finished by the next
// one without doing anything twice.
//
// On disk the journal is a text file a sysop can read, one entry a line:
//
//     zelmora journal 1 #1f0c2a9b
//     run 2026-12-25 00:05:01 #...
//     begin 17 mail #...
//     done 17 mail 1 1204-1205 #...
//     begin 17 credit sender #...
//     done 17 credit sender #...
//     begin 17 bulletin at=0 C:\TRIBBS\DISPLAY\17.ans #...
//     done 17 bulletin C:\TRIBBS\DISPLAY\17.ans #...
//     end 2026-12-25 00:05:09 #...
//
// Every line ends in " #" and the CRC-32 of the text before it, in eight hex
// digits, so a line cut short by a crash, or changed by hand, is known. Only
// the last line can be cut short by a crash in the middle of an append: it is
// taken as not written. A bad line anywhere else is damage, which the run
// reports rather than guess what the board already holds.
//
// "begin" is written before an action and "done" after it, so an action that
// was under way when a run died is known to the next run: it is done again
// and named as possibly repeated. That is the one action a crash at the worst
// moment can repeat. "forced" after a run's time marks a run that was told to
// ignore the journal; "late" after a mail marks a reminder caught up for a
// night the board was not run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"

namespace zelmora {

// When a run started or ended, in local time.
struct JournalStamp {
    CalendarDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const JournalStamp&) const = default;
};

enum class ActionKind : std::uint8_t {
    mail,      // the reminder posted into the message base
    credit,    // a message counter credited (target: sender, recipient, system)
    bulletin,  // a logon bulletin appended (target: the file's path)
};

// Which action: the same key on the same date is the same action.
struct ActionKey {
    std::uint32_t record = 0;
    ActionKind kind = ActionKind::mail;
    std::string target;  // empty for a mail
    bool operator==(const ActionKey&) const = default;
};

// Where a posted reminder went.
struct PostedMail {
    int conference = 0;
    std::int32_t first_message = 0;
    std::int32_t last_message = 0;
    bool late = false;  // caught up for a missed night
    bool operator==(const PostedMail&) const = default;
};

// An action as its begin entry has it. For a bulletin, the length of the
// file before the append: a run that redoes an interrupted bulletin cuts
// the file back to it first, so the text is there once however far the
// stopped run got.
struct BegunAction {
    ActionKey key;
    std::optional<std::int64_t> file_length;
    bool operator==(const BegunAction&) const = default;
};

struct DoneAction {
    ActionKey key;
    std::optional<PostedMail> mail;  // for a mail
    bool operator==(const DoneAction&) const = default;
};

struct JournalRun {
    JournalStamp started;
    bool forced = false;
    std::vector<BegunAction> begun;     // in order, each also in done once finished
    std::vector<DoneAction> done;       // in order
    std::optional<JournalStamp> ended;  // the run completed
};

class RunJournal {
  public:
    RunJournal() = default;
    explicit RunJournal(std::vector<JournalRun> runs) : runs_(std::move(runs)) {}

    const std::vector<JournalRun>& runs() const { return runs_; }
    bool empty() const { return runs_.empty(); }

    // What the runs of that date did for a record, in order.
    std::vector<DoneAction> done_for(const CalendarDate& date, std::uint32_t record) const;
    // Whether a run of that date finished the action.
    bool holds(const CalendarDate& date, const ActionKey& key) const;
    // Actions that a run of that date began and no run of it finished: the
    // ones a crash may have left half done, or done and not recorded.
    std::vector<BegunAction> interrupted(const CalendarDate& date) const;
    // The first run of that date that completed, if any.
    const JournalRun* completed_run_on(const CalendarDate& date) const;
    // The newest date on which a run completed.
    std::optional<CalendarDate> last_completed_date() const;
    // Whether a reminder was posted for the record on a date from `first`
    // up to `last` (day numbers, both included).
    bool mailed_between(std::uint32_t record, std::int32_t first, std::int32_t last) const;

    // The journal with the runs of dates before `oldest_kept` (a day number)
    // dropped; the newest completed run is always kept, as the clock check
    // and the missed nights are measured from it.
    RunJournal pruned(std::int32_t oldest_kept) const;

  private:
    std::vector<JournalRun> runs_;
};

// The line that starts every journal file.
inline constexpr std::string_view journal_header = "zelmora journal 1";

// One journal line as written: the text, " #", its check, CR LF.
std::string journal_line(std::string_view text);

// The lines of entries, without their checks and line ends.
std::string run_started_text(const JournalStamp& when, bool forced);
std::string run_ended_text(const JournalStamp& when);
std::string action_begun_text(const BegunAction& action);
std::string action_done_text(const DoneAction& action);

// The actions the runs of one date finished, found by their key: a run asks
// for every action it is about to take, and a journal of a large board holds
// thousands of them, so a scan of the journal each time grew with the square
// of the board.
class DoneIndex {
  public:
    // `journal` must outlive the index.
    DoneIndex(const RunJournal& journal, const CalendarDate& date);
    // The first entry of the key in journal order; nullptr when there is none.
    const DoneAction* find(const ActionKey& key) const;

  private:
    std::vector<const DoneAction*> by_record_;  // in journal order within a record
};

// The whole journal as the file holds it, header first.
std::string journal_file_text(const RunJournal& journal);

struct JournalParse {
    RunJournal journal;
    // How many bytes of the text are whole, good lines: a torn last line is
    // cut off there before anything is appended.
    std::size_t good_length = 0;
    bool torn_tail = false;
    // Set when a line other than the last one is bad: its number (1-based)
    // and what is wrong with it. The journal is then not to be trusted.
    std::optional<std::size_t> damaged_line;
    std::string damage;
};

// Reads a journal's bytes. An empty text is an empty journal.
JournalParse parse_journal(std::string_view bytes);

// The CRC-32 (as zlib computes it) of a text.
std::uint32_t crc32_of(std::string_view text);

}  // namespace zelmora
