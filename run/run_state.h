#pragma once
// What the writers of one renewal run read from it: the settings, the run's
// options, today, the subscriber being processed and the templates, plus the
// bulletin failures they report back. The e-mail writer, the @-code expander
// and the bulletins see the run only through this, so they can be built and
// tested on their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"
#include "run/classified_user.h"
#include "run/run_options.h"

namespace zelmora {

struct Board;
class Settings;
class MessageWriter;
class RunRecorder;

// The seven templates of a run.
enum class TemplateKind : std::uint8_t {
    logon_ansi,
    logon_bbs,
    logon_rip,
    expired_ansi,
    expired_bbs,
    expired_rip,
    message,
};
inline constexpr std::size_t template_kind_count = 7;

// What keeps a run from starting; reported by the entry routine.
enum class InitError : std::uint8_t {
    invalid_conference,
    invalid_language,
};

class RunState {
  public:
    // Today is the system date now; e-mails go to the board's message base.
    RunState(Board& board, const Settings& settings, const RunOptions& options);
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // The configuration as read; the switches are in options().
    const Settings& settings() const { return settings_; }
    const RunOptions& options() const { return options_; }
    // The system date when the run was built.
    const CalendarDate& today() const { return today_; }
    // When the run started, for the log's header.
    const platform::DosTime& start_time() const { return start_time_; }
    // Nothing is posted and no bulletin written: -F, or a run over a day an
    // earlier run already completed.
    bool fake_run() const { return options_.fake_run || day_done_; }
    bool day_done() const { return day_done_; }
    void set_day_done(bool done) { day_done_ = done; }

    // The run journal's view of this run; nothing when the run keeps none.
    RunRecorder* recorder() const { return recorder_; }
    void set_recorder(RunRecorder* recorder) { recorder_ = recorder; }
    // Nights missed since the last completed run, caught up in this one.
    int missed_nights() const { return missed_nights_; }
    void set_missed_nights(int nights) { missed_nights_ = nights; }

    // The subscriber being processed.
    const ClassifiedUser& subscriber() const { return subscriber_; }
    ClassifiedUser& subscriber() { return subscriber_; }
    // The user record being processed, 1-based.
    std::uint32_t current_record() const { return subscriber_.record; }

    // The lines of a template; empty when its setting is empty. Bulletin
    // templates already end with the trailer lines (append_bulletin_trailer).
    const std::vector<std::string>& template_lines(TemplateKind kind) const {
        return templates_[static_cast<std::size_t>(kind)];
    }
    std::vector<std::string>& template_lines(TemplateKind kind) {
        return templates_[static_cast<std::size_t>(kind)];
    }

    MessageWriter& message_writer() { return *message_writer_; }

    // What went wrong with a bulletin file ("Unable to open bulletin output
    // file: <path> (<host path>): <reason>"), for the transaction log to
    // list (each line once). The run still completes, but its exit code
    // says something was not written.
    void note_bulletin_failure(std::string_view line);
    // The same for anything else the run should have written and did not
    // (the attachment copy, a journal entry, the log).
    void note_unwritten(std::string_view line) { note_bulletin_failure(line); }
    void set_something_unwritten() { something_unwritten_ = true; }
    bool something_unwritten() const { return something_unwritten_; }
    // A line for the log's errors that is no failure of the run (a missing
    // attachment, a setting that is not a number).
    void note_in_log(std::string_view line);
    const std::vector<std::string>& bulletin_failures() const { return bulletin_failures_; }

    // What the run gave out, for the line that sums it up: e-mails posted
    // and bulletin files written (each variant a file of its own).
    void note_email_posted() { ++emails_posted_; }
    void note_bulletin_written() { ++bulletins_written_; }
    long emails_posted() const { return emails_posted_; }
    long bulletins_written() const { return bulletins_written_; }

  private:
    const Settings& settings_;
    RunOptions options_;
    CalendarDate today_;
    platform::DosTime start_time_;
    bool day_done_ = false;
    bool something_unwritten_ = false;
    RunRecorder* recorder_ = nullptr;
    int missed_nights_ = 0;
    ClassifiedUser subscriber_;
    std::array<std::vector<std::string>, template_kind_count> templates_;
    std::unique_ptr<MessageWriter> message_writer_;
    std::vector<std::string> bulletin_failures_;
    long emails_posted_ = 0;
    long bulletins_written_ = 0;
};

}  // namespace zelmora
