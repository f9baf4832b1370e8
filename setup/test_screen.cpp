#include "setup/test_screen.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "setup/setup_screen.h"
#include "setup/system_variables_panel.h"
#include "setup/test_screen_checks.h"
#include "ui/colour_scheme.h"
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
constexpr int left_result = left_label + label_cells;
constexpr int right_result = right_label + label_cells;

constexpr int bright_blue = 0x09;

// The screen rows of the groups.
constexpr int node_row = 4;
constexpr int display_row = 5;
constexpr int mwork_row = 6;
constexpr int conference_row = 11;
constexpr int data_files_row = 12;
constexpr int language_row = 13;
constexpr int first_bulletin_row = 4;
constexpr int template_row = 14;
constexpr int attachment_row = 15;

constexpr std::array<const char*, 6> bulletin_labels = {
    "Logon ANSI", "Logon @-Code", "Logon RIP", "Expired ANSI", "Expired @-Code", "Expire RIP",
};

std::string_view text_of(const EditField& field) {
    return std::string_view(field.buffer());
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

    write_label(left_label, node_row, "Node 1 Main Path");
    write_label(left_label, display_row, "Display Path");
    write_label(left_label, mwork_row, "Main Work Path");
    write_label(left_label, conference_row, "Conference");
    write_label(left_label, data_files_row, "Data file check");
    write_label(left_label, language_row, "Language");
    for (std::size_t i = 0; i < bulletin_labels.size(); ++i)
        write_label(right_label, first_bulletin_row + static_cast<int>(i), bulletin_labels[i]);
    write_label(right_label, template_row, "Template file");
    write_label(right_label, attachment_row, "File Attachment");

    auto result = [this](int at, int on, CheckResult r) {
        window_.write(at, on, check_result_markup(r));
    };

    Settings& settings = screen_.settings();
    const SystemVariablesPanel& panel = screen_.panel();
    const std::string_view node_main = text_of(screen_.node_main_field());

    const CheckResult node = check_directory(node_main);
    const bool node_passed = node == CheckResult::pass;
    result(left_result, node_row, node);
    result(left_result, display_row,
           node_passed ? check_directory(text_of(panel.display_dir_field())) : CheckResult::fail);
    result(left_result, mwork_row,
           node_passed ? check_directory(text_of(panel.mwork_dir_field())) : CheckResult::fail);
    result(left_result, data_files_row,
           node_passed ? check_data_files(settings, node_main) : CheckResult::fail);
    for (int i = 0; i < 6; ++i) {
        result(right_result, first_bulletin_row + i,
               check_file(text_of(screen_.field(SetupScreen::first_template_field + i))));
    }
    result(left_result, language_row,
           check_language(settings, text_of(screen_.field(SetupScreen::language_field))));
    const CheckResult message = check_file(text_of(screen_.field(SetupScreen::message_field)));
    result(right_result, template_row, message);
    result(left_result, conference_row,
           message == CheckResult::not_applicable
               ? CheckResult::not_applicable
               : check_conference(text_of(screen_.field(SetupScreen::conference_field)),
                                  settings.board().paths.conference_count));
    result(right_result, attachment_row,
           message == CheckResult::not_applicable
               ? CheckResult::not_applicable
               : check_file(text_of(screen_.field(SetupScreen::attachment_field))));

    read_key();
}

}  // namespace zelmora
