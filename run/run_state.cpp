#include "run/run_state.h"

#include <algorithm>

#include "run/message_writer.h"

namespace zelmora {

RunState::RunState(Board& board, const Settings& settings, const RunOptions& options)
    : settings_(settings),
      options_(options),
      message_writer_(std::make_unique<MessageWriter>(board)) {
    // One instant for both, so that a run just after midnight is not dated
    // a day before its time.
    const platform::DosDateTime now = platform::dos_now();
    today_.set_from_dos_date(now.date);
    start_time_ = now.time;
}

RunState::~RunState() = default;

void RunState::note_bulletin_failure(std::string_view line) {
    note_in_log(line);
    something_unwritten_ = true;
}

void RunState::note_in_log(std::string_view line) {
    if (std::find(bulletin_failures_.begin(), bulletin_failures_.end(), line) ==
        bulletin_failures_.end()) {
        bulletin_failures_.emplace_back(line);
    }
}

}  // namespace zelmora
