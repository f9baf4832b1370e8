#pragma once
// What the writers of one renewal run read from it: the settings, today, the
// subscriber being processed and the templates, plus the few things they
// report back. The e-mail writer, the @-code expander and the bulletins see
// the run only through this, so they can be built and tested on their own;
// RenewalRun is the one real implementation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"

namespace zelmora {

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

// The run's initialisation error codes.
namespace init_error {
inline constexpr int none = 0;
inline constexpr int invalid_conference = 1;
inline constexpr int invalid_language = 2;
inline constexpr int message_template_unreadable = 3;
inline constexpr int bulletin_template_unreadable = 5;
inline constexpr int bulletin_file_unopened = 6;
}  // namespace init_error

// The subscriber being processed, as the classification left it.
struct CurrentSubscriber {
    std::string name;
    std::int16_t security_level = 0;
    std::int16_t days_left = 0;
    std::int16_t days_since_last_call = 0;
    CalendarDate expiry_date;
    CalendarDate last_call_date;
};

class RunState {
  public:
    virtual ~RunState() = default;

    // The configuration in force; its language() and conference() already
    // hold the -L and -C values.
    virtual const Settings& settings() const = 0;
    // The system date when the run was built.
    virtual const CalendarDate& today() const = 0;
    // The user record being processed, 1-based.
    virtual std::uint32_t current_record() const = 0;
    virtual const CurrentSubscriber& subscriber() const = 0;
    // -F: nothing is posted and no bulletin written.
    virtual bool fake_run() const = 0;
    // The lines of a template; empty when its setting is empty. Bulletin
    // templates already end with the trailer lines (append_bulletin_trailer).
    virtual const std::vector<std::string>& template_lines(TemplateKind kind) const = 0;
    virtual MessageWriter& message_writer() = 0;

    // The run journal's view of this run; nothing when the run keeps none.
    virtual RunRecorder* recorder() = 0;

    virtual void set_init_error(int code) = 0;
    // Something the run should have written and did not (an attachment
    // copy, a journal entry): the run still completes, but says so in its
    // exit code and the log's errors (each line once).
    virtual void note_unwritten(std::string_view line) = 0;
    // A line for the log's errors that is no failure of the run.
    virtual void note_in_log(std::string_view line) = 0;
    // What went wrong with a bulletin file ("Unable to open bulletin output
    // file: <path>"), for the transaction log to list (each line once).
    virtual void note_bulletin_failure(std::string_view line) = 0;

  protected:
    RunState() = default;
    RunState(const RunState&) = default;
    RunState& operator=(const RunState&) = default;
};

}  // namespace zelmora
