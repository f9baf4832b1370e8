/*
 * Decides action by action whether the run goes ahead, writes the journal entries around it and
 * gathers a report of the outcome. The caller asks before(), does the work only on true, and then
 * calls after() or failed(). What earlier runs did is looked up in the journal as it stood at the
 * start; entries written now go to the appender only.
 */
#include "run/run_recorder.h"

#include <algorithm>
#include <utility>

namespace zelmora {

// done_today_ is built from the members, because `journal` has been moved from by then.
RunRecorder::RunRecorder(RunJournal journal, const CalendarDate& today, JournalMode mode,
                         JournalAppender* out)
    : journal_(std::move(journal)),
      today_(today),
      mode_(mode),
      out_(out),
      done_today_(journal_, today_) {
    // A forced run leaves the list empty, so after() reports its actions as done and not as
    // repeated.
    if (mode_ != JournalMode::forced) interrupted_ = journal_.interrupted(today_);
}

const DoneAction* RunRecorder::held(const ActionKey& key) const {
    if (mode_ == JournalMode::forced) return nullptr;
    return done_today_.find(key);
}

bool RunRecorder::write(const std::string& text) {
    if (mode_ == JournalMode::fake) return true;
    // The first error ends all further appends, so its reason is never overwritten by a later one.
    if (journal_error_) return false;
    if (out_ == nullptr || !out_->append(text)) {
        journal_error_ =
            out_ == nullptr ? std::string("The run journal is not open") : out_->error();
        return false;
    }
    return true;
}

std::optional<BegunAction> RunRecorder::interrupted(const ActionKey& key) const {
    for (const BegunAction& begun : interrupted_)
        if (begun.key == key) return begun;
    return std::nullopt;
}

bool RunRecorder::before(const ActionKey& key, std::optional<std::int64_t> file_length) {
    if (const DoneAction* done = held(key)) {
        reports_.push_back(ActionReport{*done, ActionOutcome::held, {}, {}});
        return false;
    }
    if (!write(action_begun_text(BegunAction{key, file_length}))) {
        reports_.push_back(ActionReport{DoneAction{key, {}}, ActionOutcome::unrecorded, {}, {}});
        return false;
    }
    return true;
}

void RunRecorder::after(const DoneAction& action, std::optional<CalendarDate> caught_up_for) {
    const bool again = interrupted(action.key).has_value();
    // The action is done whether or not its entry reaches the disk; a lost
    // done entry makes the next run repeat it and say so.
    (void)write(action_done_text(action));
    reports_.push_back(ActionReport{
        action, again ? ActionOutcome::repeated : ActionOutcome::done, caught_up_for, {}});
}

// No done entry is written, so in the journal the action stays begun.
void RunRecorder::failed(const ActionKey& key, std::string reason) {
    reports_.push_back(
        ActionReport{DoneAction{key, {}}, ActionOutcome::failed, {}, std::move(reason)});
}

}  // namespace zelmora
