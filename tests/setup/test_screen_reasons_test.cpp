// Why a line of the test screen passed or failed, as the sysop reads it: the
// free row under the groups names the reason of the marked line, the arrow
// keys move the marker, and Enter shows the whole reason with the drive map.

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/setup/setup_session.h"
#include "tests/support/program_copy.h"

namespace zelmora::setup_test {
namespace {

namespace xterm = test::xterm;

// The window's free row: screen row 22, from column 5 to the right frame.
constexpr int reason_row = 22;
constexpr int reason_column = 5;
constexpr int reason_width = 70;

// The marker cells: two columns left of each group's labels.
constexpr int left_marker = 6;
constexpr int right_marker = 40;

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string reason_shown(const TerminalSession& s) {
    return trimmed(text_at(s, reason_column, reason_row, reason_width));
}

// The marker stands beside this row's label, in yellow, and nowhere else.
bool marked(const TerminalSession& s, int column, int row) {
    for (int r = 10; r <= 21; ++r) {
        for (const int c : {left_marker, right_marker}) {
            const bool here = text_at(s, c, r, 1) == "\u25BA";
            if (here != (c == column && r == row)) return false;
        }
    }
    return attr_at(s, column, row) == 0x1E;
}

// The box over the test screen: its title row, then the rows of text up to
// its bottom frame, each without the blank column either side.
struct ShownBox {
    std::string title;
    std::vector<std::string> rows;
};

std::optional<ShownBox> box_on(const TerminalSession& s) {
    for (int row = 1; row <= 25; ++row) {
        if (text_at(s, 3, row, 1) != "\u250C" || text_at(s, 78, row, 1) != "\u2510") continue;
        ShownBox box;
        box.title = trimmed(text_at(s, 4, row + 1, 74));
        while (box.title.starts_with(' '))
            box.title.erase(0, 1);
        for (int r = row + 3; r <= 25 && text_at(s, 3, r, 1) == "\u2502"; ++r) {
            if (text_at(s, 78, r, 1) != "\u2502") return std::nullopt;  // a row ran over
            box.rows.push_back(trimmed(text_at(s, 5, r, 72)));
        }
        return box;
    }
    return std::nullopt;
}

// Rows up to the first blank one, joined again where they were wrapped (at a
// blank, the rows after the first indented by two).
std::string paragraph(const std::vector<std::string>& rows, std::size_t& at) {
    std::string text;
    for (; at < rows.size() && !rows[at].empty(); ++at)
        text += text.empty() ? rows[at] : " " + rows[at].substr(2);
    ++at;
    return text;
}

class TestScreenReasons : public SetupSession {
  protected:
    // A short root, so that a host path and its reason fit the free row.
    void SetUp() override {
        static int made = 0;
        root_ =
            ::testing::TempDir() + "zts" + std::to_string(getpid()) + "-" + std::to_string(++made);
        fs::remove_all(root_);
        fs::create_directories(root_);
        root_ = fs::canonical(root_).string();
    }

    // The program at the screen with this drive map, or with none at all.
    TerminalSession& launch_mapped(std::vector<std::string> argv,
                                   const std::optional<std::string>& drives) {
        test::SessionOptions options;
        if (drives) options.environment = {"ZELMORA_DRIVES=" + *drives};
        options.working_directory = root_;
        session_ = std::make_unique<TerminalSession>(std::move(argv), options);
        return *session_;
    }

    // Alt-T on the main screen, until the last result is written.
    void open_test_screen() {
        ASSERT_TRUE(type_until(xterm::alt('t'), [&] {
            return text_at(screen(), 68, 21, 4) == "Pass" ||
                   text_at(screen(), 68, 21, 4) == "Fail" || text_at(screen(), 68, 21, 3) == "N/A";
        })) << screen().screen_text();
    }
};

// The sysop forgot ZELMORA_DRIVES on a board whose program lies in its own
// tree: the reason names the host path tried, and the drive map that finds
// the board.
TEST_F(TestScreenReasons, AForgottenDriveMapIsNamedWithTheMapThatFindsTheBoard) {
    std::string ini = standard_ini();
    ini.insert(ini.find("Sysop"), "Node Main = C:\\TRIBBS\\\r\n");
    write_board(board(), ini);
    const fs::path program =
        test::place_program(ZELMORA_BINARY, bbs_.ini_file.parent_path() / "zelmora");
    TerminalSession& s = launch_mapped({program.string(), "-S"}, std::nullopt);
    ASSERT_TRUE(s.wait_for_text("Couldn't init API - check \"System Options\"")) << s.screen_text();
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text("System Variables")) << s.screen_text();
    ASSERT_TRUE(type_until(xterm::esc, [&] { return text_in(s, 4, 9, "    Logon (Ansi):", 0x17); }))
        << s.screen_text();
    open_test_screen();
    settle();

    // The first line that failed is marked, and its reason begins below.
    EXPECT_TRUE(text_in(s, 34, 10, "Fail", 0x1C)) << s.screen_text();
    EXPECT_TRUE(marked(s, left_marker, 10)) << s.screen_text();
    EXPECT_EQ(reason_shown(s), "C:\\TRIBBS (/TRIBBS) is missing (No such file or directory); ...");
    EXPECT_EQ(attr_at(s, reason_column, reason_row), 0x1B);

    ASSERT_TRUE(type_until(xterm::enter, [&] { return box_on(s).has_value(); })) << s.screen_text();
    const ShownBox box = *box_on(s);
    EXPECT_EQ(box.title, "Node 1 Main Path: Fail");
    std::size_t at = 0;
    EXPECT_EQ(paragraph(box.rows, at),
              "C:\\TRIBBS (/TRIBBS) is missing (No such file or directory); ZELMORA_DRIVES is "
              "not set, so C: is the host's root /; it is below " +
                  root_ + ", which holds the program too: set ZELMORA_DRIVES='C=" + root_ + "'")
        << s.screen_text();
    EXPECT_EQ(paragraph(box.rows, at),
              "Drive map: ZELMORA_DRIVES is not set, so C: is the host's root /");
    EXPECT_EQ(paragraph(box.rows, at), "Any key goes back to the test screen.");
    EXPECT_EQ(at, box.rows.size() + 1);

    // A key closes the box alone; the test screen stays, marker and all.
    ASSERT_TRUE(type_until(" ", [&] { return !box_on(s).has_value(); })) << s.screen_text();
    EXPECT_TRUE(marked(s, left_marker, 10));
    EXPECT_TRUE(text_in(s, 8, 18, "Data file check", 0x1F));

    // The lines that follow the node path say they were not tested.
    ASSERT_TRUE(type_until(xterm::down, [&] { return marked(s, left_marker, 11); }));
    EXPECT_EQ(reason_shown(s), "not tested: the Node 1 Main Path failed");
    ASSERT_TRUE(type_until(xterm::right, [&] { return marked(s, right_marker, 11); }));
    EXPECT_EQ(reason_shown(s), "the field is empty, so there is nothing to test");

    ASSERT_TRUE(type_until(
        "x", [&] { return s.screen_text().find("Data file check") == std::string::npos; }));
    s.type(xterm::alt('c'));
    ASSERT_TRUE(s.wait_for_text("Abandon changes and exit"));
    EXPECT_EQ(answer_and_exit("y"), 0);
}

// A template field that names a directory: the reason names its host path
// and what is there, and the box the drive map that put it there.
TEST_F(TestScreenReasons, ATemplateThatIsADirectorySaysSo) {
    std::string ini = standard_ini();
    const std::string logon = "Logon Ansi = C:\\ZELMORA\\EXPIRING.ANS";
    ini.replace(ini.find(logon), logon.size(), "Logon Ansi = C:\\ZELMORA");
    write_board(board(), ini);
    TerminalSession& s = launch_mapped({ZELMORA_BINARY, bbs_.ini_path, "-S"}, bbs_.drives);
    ASSERT_TRUE(s.wait_for_text("Zelmora v10.0.1.2 - Setup Program"));
    settle();
    open_test_screen();
    settle();

    EXPECT_TRUE(text_in(s, 68, 10, "Fail", 0x1C)) << s.screen_text();
    EXPECT_TRUE(marked(s, right_marker, 10)) << s.screen_text();
    const std::string reason = "C:\\ZELMORA (" + root_ + "/ZELMORA) is a directory, not a file";
    EXPECT_EQ(reason_shown(s), reason);

    ASSERT_TRUE(type_until(xterm::enter, [&] { return box_on(s).has_value(); })) << s.screen_text();
    const ShownBox box = *box_on(s);
    EXPECT_EQ(box.title, "Logon ANSI: Fail");
    std::size_t at = 0;
    EXPECT_EQ(paragraph(box.rows, at), reason);
    const std::vector<std::string> map(box.rows.begin() + static_cast<std::ptrdiff_t>(at),
                                       box.rows.end());
    EXPECT_EQ(map, (std::vector<std::string>{"Drive map: ZELMORA_DRIVES='C=" + root_ + "'",
                                             "  C: is " + root_, "",
                                             "Any key goes back to the test screen."}))
        << s.screen_text();
    ASSERT_TRUE(type_until(" ", [&] { return !box_on(s).has_value(); })) << s.screen_text();

    // The lines that pass say what was found: up to the last of the left
    // group, then across to the node path.
    ASSERT_TRUE(type_until(xterm::up, [&] { return marked(s, left_marker, 19); }));
    EXPECT_EQ(reason_shown(s), "language 0, the board's default language");
    ASSERT_TRUE(type_until(xterm::home, [&] { return marked(s, left_marker, 10); }));
    EXPECT_EQ(reason_shown(s), "C:\\TRIBBS (" + root_ + "/TRIBBS): a directory");
    // A reason longer than the row is cut after a word; Enter shows it all.
    ASSERT_TRUE(type_until(xterm::end, [&] { return marked(s, right_marker, 21); }));
    const std::string attachment =
        "C:\\ZELMORA\\RENEW.TXT (" + root_ + "/ZELMORA/RENEW.TXT): a file of 15 bytes";
    const std::string row = reason_shown(s);
    ASSERT_TRUE(row.ends_with(" ...")) << row;
    EXPECT_TRUE(attachment.starts_with(row.substr(0, row.size() - 3))) << row;
    ASSERT_TRUE(type_until(xterm::enter, [&] { return box_on(s).has_value(); }));
    at = 0;
    EXPECT_EQ(box_on(s)->title, "File Attachment: Pass");
    EXPECT_EQ(paragraph(box_on(s)->rows, at), attachment);
    ASSERT_TRUE(type_until("x", [&] { return !box_on(s).has_value(); }));

    ASSERT_TRUE(type_until(xterm::esc, [&] { return field_focused(0); }));
    s.type(xterm::alt('c'));
    ASSERT_TRUE(s.wait_for_text("Abandon changes and exit"));
    EXPECT_EQ(answer_and_exit("y"), 0);
}

}  // namespace
}  // namespace zelmora::setup_test
