#pragma once
// One renewal run: the configuration and options it was started with, the
// templates read once at the start, the e-mail writer, the five status
// counters, the run screen and the transaction log's report.
//
// Everything that can be prepared once per run is prepared by the
// constructor, so the work per user only reads records and writes output.
// An unreadable template ends the program at once (fatal_error naming the
// file); a bad conference or language is only recorded in init_error(), for
// the entry routine to report.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/run_options.h"
#include "run/run_screen.h"
#include "run/run_state.h"
#include "run/subscriber_classification.h"
#include "run/subscriber_status.h"
#include "run/transaction_log.h"

namespace zelmora {

struct Board;
class Settings;

// The longest template line kept in one piece; a longer one comes in pieces.
inline constexpr std::size_t template_line_limit = 1023;

class RenewalRun {
  public:
    RenewalRun(Board& board, const Settings& settings, const RunOptions& options);
    RenewalRun(const RenewalRun&) = delete;
    RenewalRun& operator=(const RenewalRun&) = delete;

    // What keeps the run from starting; the last one found.
    std::optional<InitError> init_error() const { return init_error_; }

    const Settings& settings() const { return state_.settings(); }
    const RunOptions& options() const { return state_.options(); }
    RunState& state() { return state_; }
    Board& board() { return board_; }

    // The rules every subscriber of this run is classified by.
    const ClassificationRules& rules() const { return rules_; }

    // Records in the user file when the run was built.
    std::int32_t user_count() const { return user_count_; }

    StatusCounters& counters() { return counters_; }
    RunScreen& screen() { return screen_; }
    LogReport& log() { return log_; }
    const std::string& log_path() const { return log_path_; }

  private:
    void load_template(TemplateKind kind, const std::string& path, std::string_view key);

    Board& board_;
    RunState state_;
    ClassificationRules rules_;
    std::int32_t user_count_ = 0;
    std::optional<InitError> init_error_;
    StatusCounters counters_;
    RunScreen screen_;
    LogReport log_;
    std::string log_path_;
};

}  // namespace zelmora
