#pragma once
// One renewal run: the configuration it was started with, the templates read
// once at the start, the e-mail writer, the subscriber being processed, the
// five status counters, the run window and the transaction log.
//
// Everything that can be prepared once per run is prepared by the
// constructor, so the work per user only reads records and writes output.
// An unreadable template ends the program at once (fatal_error naming the
// file); a bad conference or language is only recorded in init_error(), for
// the entry routine to report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"
#include "run/run_state.h"
#include "run/subscriber_status.h"
#include "ui/window.h"

namespace zelmora {

class Settings;
class MessageWriter;
class TransactionLog;

// The one-line notice under the program's name on the run screen and in
// the transaction log.
inline constexpr std::string_view run_notice = "Native Linux edition.";

// The longest template line kept in one piece; a longer one comes in pieces.
inline constexpr std::size_t template_line_limit = 1023;

class RenewalRun final : public RunState {
  public:
    explicit RenewalRun(Settings& settings);
    ~RenewalRun() override;
    RenewalRun(const RenewalRun&) = delete;
    RenewalRun& operator=(const RenewalRun&) = delete;

    void set_fake_run(bool on) { fake_run_ = on; }
    void set_first_run(bool on) { first_run_ = on; }
    // Today was done by an earlier run: nothing is written but the log.
    void set_day_done(bool on) { day_done_ = on; }
    bool day_done() const { return day_done_; }
    // What the writers ask: nothing is posted or written in a fake run, nor
    // in a run over a day already done.
    bool fake_run() const override { return fake_run_ || day_done_; }
    // -F itself, as the log reports it.
    bool fake_switch() const { return fake_run_; }

    RunRecorder* recorder() override { return recorder_; }
    void set_recorder(RunRecorder* recorder) { recorder_ = recorder; }
    // Nights missed since the last completed run, caught up in this one.
    int missed_nights() const { return missed_nights_; }
    void set_missed_nights(int n) { missed_nights_ = n; }
    // When the run started, for the log's header.
    const platform::DosTime& start_time() const { return start_time_; }
    bool first_run() const { return first_run_; }

    int init_error() const { return init_error_; }
    void set_init_error(int code) override { init_error_ = static_cast<std::int16_t>(code); }

    Settings& settings() { return settings_; }
    const Settings& settings() const override { return settings_; }

    const CalendarDate& today() const override { return today_; }
    std::int32_t today_day_number() const { return today_day_number_; }

    // Records in the user file when the run was built.
    std::int32_t user_count() const { return user_count_; }
    // 1-based; 0 before the first record.
    std::uint32_t current_record() const override { return current_record_; }
    void set_current_record(std::uint32_t n) { current_record_ = n; }

    CurrentSubscriber& subscriber() { return subscriber_; }
    const CurrentSubscriber& subscriber() const override { return subscriber_; }

    std::uint16_t counter(SubscriberStatus status) const { return counters_[status_index(status)]; }
    // Adds one (wrapping like the 16-bit counter it is) and returns the count.
    std::uint16_t bump_counter(SubscriberStatus status);

    int list_row() const { return list_row_; }
    void set_list_row(int row) { list_row_ = row; }

    const std::vector<std::string>& template_lines(TemplateKind kind) const override {
        return templates_[static_cast<std::size_t>(kind)];
    }

    MessageWriter& message_writer() override { return *message_writer_; }
    TransactionLog& log() { return *log_; }
    Window& window() { return window_; }

    void note_bulletin_failure(std::string_view line) override;
    void note_unwritten(std::string_view line) override;
    void note_in_log(std::string_view line) override;
    // Whether anything the run should have written was not: a bulletin, an
    // attachment copy, a journal entry, the log.
    bool something_unwritten() const { return something_unwritten_; }
    void set_something_unwritten() { something_unwritten_ = true; }
    // The bulletin files that could not be opened or written during the run,
    // in the order met; the transaction log lists them.
    const std::vector<std::string>& bulletin_failures() const { return bulletin_failures_; }

    // Hides the run window, putting back the screen under it.
    void remove_window();

  private:
    void load_template(TemplateKind kind, const std::string& path, int error_code);

    Settings& settings_;
    std::array<std::vector<std::string>, template_kind_count> templates_;
    std::unique_ptr<MessageWriter> message_writer_;
    CalendarDate today_;
    std::int32_t today_day_number_ = 0;
    std::uint32_t current_record_ = 0;
    std::int32_t user_count_ = 0;
    CurrentSubscriber subscriber_;
    std::array<std::uint16_t, subscriber_status_count> counters_{};
    int list_row_ = 0;
    bool fake_run_ = false;
    bool first_run_ = false;
    bool day_done_ = false;
    bool something_unwritten_ = false;
    RunRecorder* recorder_ = nullptr;
    int missed_nights_ = 0;
    platform::DosTime start_time_;
    std::int16_t init_error_ = 0;
    std::vector<std::string> bulletin_failures_;
    Window window_{3, 2, 74, 22};
    std::unique_ptr<TransactionLog> log_;
};

}  // namespace zelmora
