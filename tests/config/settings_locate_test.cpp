// Where the settings look for the BBS: the "Node Main" hint, the program's
// directory, the current directory, the PATH, then C:\TRIBBS\SYSDAT2.DAT,
// each through the drive map. Every place after the one a case is about
// holds a decoy SYSDAT2.DAT naming a board that does not exist, so a search
// in the wrong order ends in status 4.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "config/settings.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using test::write_file;

class LocateBbs : public testing::SettingsTest {
  protected:
    void decoy(const std::filesystem::path& directory) {
        std::string record(256, '\0');
        record.replace(0, 11, "C:\\NOWHERE\\");
        write_file(directory / "SYSDAT2.DAT", record);
    }
};

enum class Place { hint, home, current, path, fixed };

TEST_F(LocateBbs, EachPlaceInTurn) {
    struct Case {
        const char* name;
        Place place;
        bool lower_case_names;
    };
    const Case cases[] = {
        {"hint", Place::hint, false},
        {"hint, names in lower case on the host", Place::hint, true},
        {"program's directory", Place::home, false},
        {"current directory", Place::current, false},
        {"PATH", Place::path, false},
        {"C:\\TRIBBS", Place::fixed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = board();
        d.main_dir = "BBS";
        d.node_dir = c.place == Place::fixed ? "TRIBBS" : "BBS\\NODE1";
        d.lower_case_names = c.lower_case_names;
        d.ini = bbsgen::IniSpec{};
        if (c.place == Place::hint) d.ini->global = {{"Node Main", "C:\\BBS\\NODE1"}};
        const auto g = make_bbs(d);
        const std::filesystem::path node = g.node_dir;
        const std::filesystem::path pathdir = host("pathdir");
        std::filesystem::create_directories(pathdir);
        std::filesystem::remove(pathdir / "SYSDAT2.DAT");
        std::filesystem::remove(host("elsewhere/SYSDAT2.DAT"));

        std::string program = program_in(c.lower_case_names ? "zelmora" : "ZELMORA");
        if (c.place == Place::home) program = (node / "zelmora").string();
        if (c.place == Place::current) std::filesystem::current_path(node);
        test::EnvVar path(
            "PATH", "/no/such/dir:" + (c.place == Place::path ? node.string() : pathdir.string()));
        if (c.place < Place::home) decoy(g.host_path("ZELMORA"));
        if (c.place < Place::current) decoy(host("elsewhere"));
        if (c.place < Place::path) decoy(pathdir);
        if (c.place < Place::fixed) {
            std::filesystem::create_directories(g.host_path("TRIBBS"));
            decoy(g.host_path("TRIBBS"));
        }

        Settings s(program, "C:\\ZELMORA\\ZELMORA.INI");
        EXPECT_EQ(s.status(), SettingsStatus::loaded);
        EXPECT_EQ(s.board().paths.system_directory,
                  c.place == Place::fixed ? "C:\\TRIBBS\\" : "C:\\BBS\\NODE1\\");
        EXPECT_EQ(s.board().paths.main_path, "C:\\BBS\\");
        EXPECT_EQ(s.display_dir(), "C:\\BBS\\DISPLAY\\");
        EXPECT_EQ(s.sysop_name(), "Olga Owl");
        std::filesystem::current_path(host("elsewhere"));
    }
}

TEST_F(LocateBbs, HintWithoutTheFileFallsThroughToTheOtherPlaces) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    d.ini->global = {{"Node Main", "C:\\EMPTY"}};
    make_bbs(d);  // SYSDAT2.DAT in C:\TRIBBS only
    std::filesystem::create_directories(host("c/EMPTY"));
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_EQ(s.board().paths.system_directory, "C:\\TRIBBS\\");
    // A hint naming a drive that is not mapped is passed over as well.
    s.board().paths = BbsPaths{};
    EXPECT_TRUE(s.locate_bbs("Q:\\TRIBBS"));
    EXPECT_EQ(s.board().paths.main_path, "C:\\TRIBBS\\");
}

TEST_F(LocateBbs, AgainFromTheTestScreen) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    const auto g = make_bbs(d);
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::loaded);
    // The sysop points at a node directory that does not exist ...
    std::filesystem::remove(g.node_dir / "SYSDAT2.DAT");
    EXPECT_FALSE(s.locate_bbs("C:\\NOSUCH"));
    EXPECT_EQ(s.status(), SettingsStatus::bbs_missing);
    // ... then at the right one.
    write_file(host("c/NODE2/SYSDAT2.DAT"), [] {
        std::string record(256, '\0');
        record.replace(0, 10, "C:\\TRIBBS\\");
        return record;
    }());
    EXPECT_TRUE(s.locate_bbs("C:\\NODE2\\"));
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_EQ(s.board().paths.system_directory, "C:\\NODE2\\");
}

TEST_F(LocateBbs, HostPathsWork) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    const auto g = make_bbs(d);
    Settings s(program_in("ZELMORA"), g.ini_file.string());
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_TRUE(s.locate_bbs(g.node_dir.string()));
    EXPECT_EQ(s.board().paths.main_path, "C:\\TRIBBS\\");
}

}  // namespace
}  // namespace zelmora
