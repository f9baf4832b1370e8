// The help viewer: the title band over the help text, and the help file the
// build puts beside the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text_file.h"
#include "setup/text_viewer.h"
#include "tests/setup/viewer_fixture.h"
#include "ui/markup.h"

namespace zelmora {
namespace {

using testing::cell;
using testing::row_text;
using testing::text_at;

class HelpViewerScreen : public testing::ViewerTest {};

TEST_F(HelpViewerScreen, TitleBandAboveNineteenRowsOfText) {
    testing::fill_pattern();
    const std::vector<std::uint8_t> before = testing::screen_bytes();
    {
        HelpViewer help(1, 1, 80, 25);
        help.open_file(numbered_file("HELP.HLP", 40));
        help.go_top();
        help.draw();

        // "Zelmora v10.0.1.2 - Online Help" is 31 long: column 40 - 15.
        EXPECT_EQ(text_at(25, 1, 31), "Zelmora v10.0.1.2 - Online Help");
        EXPECT_EQ(cell(25, 1).attr, 0x4E);
        EXPECT_EQ(cell(0, 0).attr, 0x4F);  // the band's frame
        // The text window's first line is on screen row 5, its last of 19 on
        // row 23; row 24 stays empty above the bottom frame.
        EXPECT_EQ(row_text(4), "line 1");
        EXPECT_EQ(row_text(22), "line 19");
        EXPECT_EQ(row_text(23), "");
        EXPECT_EQ(cell(0, 24).ch, 0xDB);
        EXPECT_EQ(cell(1, 24).ch, 0xDC);

        help.handle_key(335);
        EXPECT_EQ(row_text(4), "line 22");
        EXPECT_EQ(row_text(22), "line 40");
        help.hide();
        EXPECT_TRUE(testing::screen_equals(before));
        help.draw();
    }
    EXPECT_TRUE(testing::screen_equals(before));
}

// The help file that ships with the program: DOS text whose every line
// fits the viewer once its colour codes are left out.
TEST(HelpFile, IsDosTextThatFitsTheViewer) {
    const std::filesystem::path beside =
        std::filesystem::path(ZELMORA_BINARY).parent_path() / "ZELMORA.HLP";
    ASSERT_TRUE(std::filesystem::exists(beside)) << beside;
    const std::string bytes = test::read_file(beside);
    EXPECT_EQ(bytes, test::read_file(std::filesystem::path(ZEL_SOURCE_DIR) / "ZELMORA.HLP"));

    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        ASSERT_NE(lf, std::string::npos) << "the last line has no line end";
        ASSERT_GT(lf, start) << "a bare line feed after line " << lines;
        ASSERT_EQ(bytes[lf - 1], '\r') << "line " << lines + 1 << " ends without CR LF";
        const std::string_view line(bytes.data() + start, lf - 1 - start);
        EXPECT_LE(visible_length(line), 78) << "line " << lines + 1 << ": " << line;
        for (char c : line)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << "line " << lines + 1;
        ++lines;
        start = lf + 1;
    }
    EXPECT_GT(lines, 100u);
}

}  // namespace
}  // namespace zelmora
