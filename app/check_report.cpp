#include "app/check_report.h"

#include "app/exit_code.h"
#include "platform/printable_text.h"

namespace zelmora {

namespace {

// A check that found a reason is reported like every other start that
// cannot go on.
constexpr int run_would_start = exit_status(ExitCode::done);
constexpr int run_would_not_start = exit_status(ExitCode::fatal);

}  // namespace

void CheckReport::item(std::string_view label, std::string_view text) {
    std::string line(label);
    line += ": ";
    line += text;
    lines_.push_back(std::move(line));
}

void CheckReport::problem(std::string_view label, std::string_view text) {
    problem(label, text, text);
}

void CheckReport::problem(std::string_view label, std::string_view text, std::string_view reason) {
    item(label, text);
    reasons_.emplace_back(reason);
}

void CheckReport::append(const CheckReport& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    reasons_.insert(reasons_.end(), other.reasons_.begin(), other.reasons_.end());
}

int CheckReport::print(std::FILE* out) const {
    std::string text;
    // A name from the file or the board may hold any byte; none of them may
    // reach the terminal as a control code.
    const auto add = [&text](std::string_view line) {
        text += platform::printable_text(line);
        text += '\n';
    };
    for (const std::string& line : lines_)
        add(line);
    if (reasons_.empty()) {
        add("Result: a run would start.");
    } else {
        add("Result: a run would not start, for " +
            (reasons_.size() == 1 ? std::string("this reason:")
                                  : "these " + std::to_string(reasons_.size()) + " reasons:"));
        for (const std::string& reason : reasons_)
            add("Reason: " + reason);
    }
    (void)std::fwrite(text.data(), 1, text.size(), out);
    (void)std::fflush(out);
    return reasons_.empty() ? run_would_start : run_would_not_start;
}

}  // namespace zelmora
