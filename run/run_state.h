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
    // -F: nothing is posted and no bulletin written.
    bool fake_run() const { return options_.fake_run; }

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
    // file: <path>"), for the transaction log to list (each line once).
    void note_bulletin_failure(std::string_view line);
    const std::vector<std::string>& bulletin_failures() const { return bulletin_failures_; }

  private:
    const Settings& settings_;
    RunOptions options_;
    CalendarDate today_;
    ClassifiedUser subscriber_;
    std::array<std::vector<std::string>, template_kind_count> templates_;
    std::unique_ptr<MessageWriter> message_writer_;
    std::vector<std::string> bulletin_failures_;
};

}  // namespace zelmora
