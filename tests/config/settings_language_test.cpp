// The name of the configured language, from the BBS's NWORK\LANGUAGE.MNU.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using test::write_file;

class LanguageName : public testing::SettingsTest {};

TEST_F(LanguageName, Cases) {
    struct Case {
        const char* name;
        int language;
        std::optional<std::string> file;  // LANGUAGE.MNU's bytes; none: no file
        std::size_t max;
        int result;
        std::string text;
        int language_after;
    };
    const std::string three = "English\r\nDeutsch\r\nFrancais\r\n";
    const std::string long_first = std::string(200, 'L') + "\r\nDeutsch\r\n";
    const Case cases[] = {
        {"language 0", 0, three, 40, 0, "Default", 0},
        {"language 0, no file", 0, std::nullopt, 40, 0, "Default", 0},
        {"language 1, no file", 1, std::nullopt, 40, 0, "Default", 0},
        {"language 3, no file", 3, std::nullopt, 40, 2, "Invalid Language", 3},
        {"language 3, two lines", 3, "English\r\nDeutsch\r\n", 40, 3, "Invalid Language", 3},
        {"language 2, three lines", 2, three, 40, 0, "Deutsch", 2},
        {"language 3, three lines", 3, three, 40, 0, "Francais", 3},
        {"language 1, lines ended by LF alone", 1, "English\nDeutsch\n", 40, 0, "English", 1},
        // The BBS offers no language whose line the file does not end.
        {"last line without a line end", 2, "English\r\nDeutsch", 40, 3, "Invalid Language", 2},
        {"line before an unended last line", 1, "English\r\nDeutsch", 40, 0, "English", 1},
        {"long last line without a line end", 2, std::string(200, 'L'), 80, 3, "Invalid Language",
         2},
        {"cut to max", 2, three, 4, 0, "Deut", 2},
        {"error text cut to max", 9, three, 7, 3, "Invalid", 9},
        {"default cut to max", 0, three, 3, 0, "Def", 0},
        {"negative takes the first line", -2, three, 40, 0, "English", -2},
        // A line longer than a read counts as two: 159 characters, then the rest.
        {"long line counts twice", 2, long_first, 80, 0, std::string(41, 'L'), 2},
        {"after a long line", 3, long_first, 80, 0, "Deutsch", 3},
        {"blank line counts", 2, "English\r\n\r\nDeutsch\r\n", 40, 0, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = board();
        d.ini = bbsgen::IniSpec{};
        const auto g = make_bbs(d);
        const std::filesystem::path mnu = g.main_dir / "NWORK" / "LANGUAGE.MNU";
        std::filesystem::remove(mnu);
        if (c.file) write_file(mnu, *c.file);
        Settings s(program_in("ZELMORA"), "");
        ASSERT_EQ(s.status(), 0);
        s.set_language(c.language);
        std::string name = "untouched";
        EXPECT_EQ(s.language_name(name, c.max), c.result);
        EXPECT_EQ(name, c.text);
        EXPECT_EQ(s.language(), c.language_after);
    }
}

}  // namespace
}  // namespace zelmora
