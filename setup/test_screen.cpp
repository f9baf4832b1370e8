#include "setup/test_screen.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "setup/reason_box.h"
#include "setup/setup_screen.h"
#include "setup/system_variables_panel.h"
#include "ui/colour_scheme.h"
#include "ui/key_code.h"
#include "ui/keyboard.h"
#include "ui/shadow_button.h"

namespace zelmora {

namespace {

// Full blocks at the sides and corners, no top line, half blocks along the
// bottom.
constexpr FrameChars test_frame = {0xDB, 0x20, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB};

// Window positions: the two groups of labels and where their results start
// (each label and its dots fill 26 cells).
constexpr int left_label = 5;
constexpr int right_label = 39;
constexpr int label_cells = 26;

constexpr int bright_blue = 0x09;
constexpr int yellow = 0x0E;
constexpr int light_cyan = 0x0B;

// The marker stands two cells left of the selected line's label, in cells
// that nothing else uses.
constexpr int marker_offset = 2;
constexpr std::uint8_t marker = 0x10;  // ►

// The last row inside the window, below both groups: the selected line's
// reason, cut after a word with "..." when it is longer than the row.
constexpr int reason_row = 16;
constexpr int reason_column = 2;
constexpr std::size_t reason_cells = 70;
constexpr std::string_view cut_mark = "...";

struct Line {
    const char* label;
    int column;  // of the label; its result starts 26 cells further
    int row;
};

enum LineIndex : std::size_t {
    node_line,
    display_line,
    mwork_line,
    conference_line,
    data_files_line,
    language_line,
    first_bulletin_line,
    template_line = first_bulletin_line + 6,
    attachment_line,
};

constexpr std::array<Line, TestScreen::line_count> lines = {{
    {"Node 1 Main Path", left_label, 4},
    {"Display Path", left_label, 5},
    {"Main Work Path", left_label, 6},
    {"Conference", left_label, 11},
    {"Data file check", left_label, 12},
    {"Language", left_label, 13},
    {"Logon ANSI", right_label, 4},
    {"Logon @-Code", right_label, 5},
    {"Logon RIP", right_label, 6},
    {"Expired ANSI", right_label, 7},
    {"Expired @-Code", right_label, 8},
    {"Expire RIP", right_label, 9},
    {"Template file", right_label, 14},
    {"File Attachment", right_label, 15},
}};
static_assert(attachment_line + 1 == TestScreen::line_count);

std::string_view text_of(const EditField& field) {
    return std::string_view(field.buffer());
}

CheckOutcome not_tested(CheckResult result, std::string_view why) {
    return {result, std::string("not tested: ") + std::string(why)};
}

// The line of the other group whose row lies nearest, the upper one of two.
std::size_t across(std::size_t from) {
    std::size_t best = from;
    int distance = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].column == lines[from].column) continue;
        const int d = std::abs(lines[i].row - lines[from].row);
        if (best == from || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

}  // namespace

TestScreen::TestScreen(SetupScreen& screen) : screen_(screen), window_(3, 6, 74, 18) {
    window_.set_frame(test_frame);
}

TestScreen::~TestScreen() = default;

// A label in white on the window's background, then dots up to the result.
void TestScreen::write_label(int column, int row, const char* label) {
    const std::string_view text(label);
    std::string line = "@$F@";
    line += text;
    line += "@$$@";  // the dots in the window's own bright blue
    line.append(label_cells - text.size(), '.');
    window_.write(column, row, line);
}

void TestScreen::run_checks() {
    const auto result = [this](std::size_t line, CheckOutcome outcome) {
        window_.write(lines[line].column + label_cells, lines[line].row,
                      check_result_markup(outcome.result));
        outcomes_[line] = std::move(outcome);
    };

    Settings& settings = screen_.settings();
    const SystemVariablesPanel& panel = screen_.panel();
    const std::string_view node_main = text_of(screen_.node_main_field());
    constexpr std::string_view node_failed = "the Node 1 Main Path failed";
    constexpr std::string_view no_message = "no e-mail template is set, so no e-mail is sent";

    CheckOutcome node = check_directory(node_main);
    const bool node_passed = node.result == CheckResult::pass;
    result(node_line, std::move(node));
    result(display_line, node_passed ? check_directory(text_of(panel.display_dir_field()))
                                     : not_tested(CheckResult::fail, node_failed));
    result(mwork_line, node_passed ? check_directory(text_of(panel.mwork_dir_field()))
                                   : not_tested(CheckResult::fail, node_failed));
    result(data_files_line, node_passed ? check_data_files(settings, node_main)
                                        : not_tested(CheckResult::fail, node_failed));
    for (std::size_t i = 0; i < 6; ++i) {
        result(first_bulletin_line + i,
               check_file(text_of(
                   screen_.field(SetupScreen::first_template_field + static_cast<int>(i)))));
    }
    result(language_line,
           check_language(settings, text_of(screen_.field(SetupScreen::language_field))));
    CheckOutcome message = check_file(text_of(screen_.field(SetupScreen::message_field)));
    const bool mails = message.result != CheckResult::not_applicable;
    result(template_line, std::move(message));
    result(conference_line,
           mails ? check_conference(text_of(screen_.field(SetupScreen::conference_field)),
                                    settings.board().paths.conference_count)
                 : not_tested(CheckResult::not_applicable, no_message));
    result(attachment_line, mails
                                ? check_file(text_of(screen_.field(SetupScreen::attachment_field)))
                                : not_tested(CheckResult::not_applicable, no_message));
}

void TestScreen::select(std::size_t line) {
    const std::uint8_t background = window_.text_attr() & 0xF0;
    const std::uint8_t plain = window_.text_attr();
    window_.put_char(lines[selected_].column - marker_offset, lines[selected_].row, ' ');
    selected_ = line;
    window_.set_text_attr(static_cast<std::uint8_t>(background | yellow));
    window_.put_char(lines[line].column - marker_offset, lines[line].row, marker);

    // Written cell by cell: a host path may hold '@' or '~', which are
    // shown as they stand, never read as colour codes.
    std::string_view reason = outcomes_[line].reason;
    const bool cut = reason.size() > reason_cells;
    if (cut) {
        // After the last whole word that fits, so that no path or number
        // shows half and reads as another.
        reason = reason.substr(0, reason_cells - cut_mark.size());
        const std::size_t blank = reason.rfind(' ');
        if (blank != std::string_view::npos) reason = reason.substr(0, blank + 1);
    }
    window_.set_text_attr(static_cast<std::uint8_t>(background | light_cyan));
    window_.clear_line(reason_row, 0);
    int column = reason_column;
    for (const char c : reason)
        window_.put_char(column++, reason_row, static_cast<std::uint8_t>(c));
    if (cut)
        for (const char c : cut_mark)
            window_.put_char(column++, reason_row, static_cast<std::uint8_t>(c));
    window_.set_text_attr(plain);
}

void TestScreen::run() {
    const std::uint8_t background = window_.text_attr() & 0xF0;
    window_.set_text_attr(static_cast<std::uint8_t>(background | bright_blue));
    window_.show();

    // Only drawn, never focused; hidden again (their area put back) when the
    // run ends.
    const int column = window_.x();
    const int row = window_.y();
    std::array<std::unique_ptr<ShadowButton>, 4> headings = {
        std::make_unique<ShadowButton>(column + 5, row + 2, "    Paths    "),
        std::make_unique<ShadowButton>(column + 5, row + 9, "Miscellaneous"),
        std::make_unique<ShadowButton>(column + 39, row + 2, "Bulletin Files"),
        std::make_unique<ShadowButton>(column + 39, row + 12, " E-Mail Files "),
    };
    for (auto& heading : headings)
        heading->show();
    for (const Line& line : lines)
        write_label(line.column, line.row, line.label);

    run_checks();

    // The first line that failed is the one a sysop wants explained.
    const auto failed = std::find_if(outcomes_.begin(), outcomes_.end(),
                                     [](const auto& o) { return o.result == CheckResult::fail; });
    selected_ =
        failed == outcomes_.end() ? 0 : static_cast<std::size_t>(failed - outcomes_.begin());
    select(selected_);

    // Once any key ended the screen. The keys that move the marker and open
    // the reason were given no meaning here, so they are taken for that; any
    // other key still ends it, consumed.
    for (;;) {
        switch (read_key()) {
            case key::up:
                select(selected_ == 0 ? 0 : selected_ - 1);
                break;
            case key::down:
                select(std::min(selected_ + 1, line_count - 1));
                break;
            case key::left:
            case key::right:
                select(across(selected_));
                break;
            case key::home:
                select(0);
                break;
            case key::end:
                select(line_count - 1);
                break;
            case key::enter:
                show_reason_box(lines[selected_].label, outcomes_[selected_]);
                break;
            default:
                return;
        }
    }
}

}  // namespace zelmora
