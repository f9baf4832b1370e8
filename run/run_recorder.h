#pragma once
// The journal as one run uses it: before each action, whether to do it
// (nothing the runs of today already did is done twice); around it, the
// begin and done entries, each synced before the action goes on; and, for
// the log, what became of every action.
//
// Write order, per action: "begin" is synced, then the BBS file is written
// and synced, then "done" is synced. A crash before "begin" loses nothing;
// a crash between the two leaves the action begun and never done, and the
// next run does it again and names it in its log as possibly repeated. That
// is the one action the worst moment can repeat.

#include <optional>
#include <string>
#include <vector>

#include "run/calendar_date.h"
#include "run/journal_file.h"
#include "run/run_journal.h"

namespace zelmora {

enum class JournalMode {
    normal,  // skip what today's runs did, record what this one does
    forced,  // do everything again, still recording it
    fake,    // -F: read the journal, so the log tells what a run would skip; write nothing
};

enum class ActionOutcome {
    done,
    repeated,    // done again: an earlier run today began it and never finished
    held,        // skipped: an earlier run today did it
    unrecorded,  // not done: the journal could not be written, so it could not be remembered
    failed,      // tried, and could not be written
};

// What the log says of one action.
struct ActionReport {
    DoneAction action;  // for a held mail, the numbers the journal keeps
    ActionOutcome outcome = ActionOutcome::done;
    std::optional<CalendarDate> caught_up_for;  // a late reminder: the missed day
    std::string reason;                         // for failed
};

class RunRecorder {
  public:
    // `out` is the open journal; nothing for a fake run.
    RunRecorder(RunJournal journal, const CalendarDate& today, JournalMode mode,
                JournalAppender* out);
    // The index of today's done actions points into the journal it holds.
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Whether the action is to be done now. When it is, and the run is not
    // fake, its begin entry has been synced first; when the journal cannot
    // be written the answer is no from then on.
    // For a bulletin, `file_length` is the file's length before the append.
    bool before(const ActionKey& key, std::optional<std::int64_t> file_length = {});
    // The action was done; its done entry is synced.
    void after(const DoneAction& action, std::optional<CalendarDate> caught_up_for = {});
    // The action was tried and failed; the reason is kept for the log.
    void failed(const ActionKey& key, std::string reason);

    // An action an earlier run of today began and never finished, as that
    // run began it (for a bulletin, how long the file was before it).
    std::optional<BegunAction> interrupted(const ActionKey& key) const;

    // What the runs of today already did for the action, when they did it.
    const DoneAction* held(const ActionKey& key) const;

    const std::vector<ActionReport>& reports() const { return reports_; }
    // The first failure to write the journal, when there was one.
    const std::optional<std::string>& journal_error() const { return journal_error_; }
    JournalMode mode() const { return mode_; }
    // The journal as it was when the run began.
    const RunJournal& journal() const { return journal_; }

  private:
    bool write(const std::string& text);

    RunJournal journal_;
    CalendarDate today_;
    JournalMode mode_;
    JournalAppender* out_;
    DoneIndex done_today_;  // into journal_, which never changes
    std::vector<BegunAction> interrupted_;
    std::vector<ActionReport> reports_;
    std::optional<std::string> journal_error_;
};

}  // namespace zelmora
