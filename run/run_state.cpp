#include "run/run_state.h"

#include <algorithm>

#include "run/message_writer.h"

namespace zelmora {

RunState::RunState(Board& board, const Settings& settings, const RunOptions& options)
    : settings_(settings),
      options_(options),
      message_writer_(std::make_unique<MessageWriter>(board)) {
    today_.set_to_today();
}

RunState::~RunState() = default;

void RunState::note_bulletin_failure(std::string_view line) {
    if (std::find(bulletin_failures_.begin(), bulletin_failures_.end(), line) ==
        bulletin_failures_.end()) {
        bulletin_failures_.emplace_back(line);
    }
}

}  // namespace zelmora
