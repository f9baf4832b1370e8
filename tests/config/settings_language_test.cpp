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
        const char* title;
        int language;
        std::optional<std::string> file;  // LANGUAGE.MNU's bytes; none: no file
        std::optional<std::string> name;  // none: an invalid language
        int language_after;
    };
    const std::string three = "English\r\nDeutsch\r\nFrancais\r\n";
    const std::string long_first = std::string(200, 'L') + "\r\nDeutsch\r\n";
    const Case cases[] = {
        {"language 0", 0, three, "Default", 0},
        {"language 0, no file", 0, std::nullopt, "Default", 0},
        {"language 1, no file", 1, std::nullopt, "Default", 0},
        {"language 3, no file", 3, std::nullopt, std::nullopt, 3},
        {"language 3, two lines", 3, "English\r\nDeutsch\r\n", std::nullopt, 3},
        {"language 2, three lines", 2, three, "Deutsch", 2},
        {"language 3, three lines", 3, three, "Francais", 3},
        {"language 1, lines ended by LF alone", 1, "English\nDeutsch\n", "English", 1},
        // The BBS offers no language whose line the file does not end.
        {"last line without a line end", 2, "English\r\nDeutsch", std::nullopt, 2},
        {"line before an unended last line", 1, "English\r\nDeutsch", "English", 1},
        {"long last line without a line end", 2, std::string(200, 'L'), std::nullopt, 2},
        {"language 9, three lines", 9, three, std::nullopt, 9},
        {"negative takes the first line", -2, three, "English", -2},
        // A line longer than a read counts as two: 159 characters, then the rest.
        {"long line counts twice", 2, long_first, std::string(41, 'L'), 2},
        // A name is cut to 80 characters.
        {"long name", 1, long_first, std::string(80, 'L'), 1},
        {"after a long line", 3, long_first, "Deutsch", 3},
        {"blank line counts", 2, "English\r\n\r\nDeutsch\r\n", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto d = board();
        d.ini = bbsgen::IniSpec{};
        const auto g = make_bbs(d);
        const std::filesystem::path mnu = g.main_dir / "NWORK" / "LANGUAGE.MNU";
        std::filesystem::remove(mnu);
        if (c.file) write_file(mnu, *c.file);
        Settings s(program_in("ZELMORA"), "");
        ASSERT_EQ(s.status(), SettingsStatus::loaded);
        s.set_language(c.language);
        EXPECT_EQ(s.language_name(), c.name);
        EXPECT_EQ(s.language(), c.language_after);
    }
}

}  // namespace
}  // namespace zelmora
