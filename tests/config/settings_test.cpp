// The program's settings over generated BBS installations: the load
// statuses, the defaults and the values read from the file.

#include "config/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using bbsgen::IniSpec;
using test::FatalReport;
using test::read_file;
using test::write_file;

// Each test gets a fixture of its own, and make_bbs() empties drive C: before it writes a board. A
// loop can therefore build one board per case without leftovers from the case before. The
// directory "elsewhere" is not emptied, so files put there last until the test ends.
class SettingsLoad : public testing::SettingsTest {};

// The values differ from the defaults and from the names in board(): 25 without '+' instead of
// 30+, conference 2 instead of 1, 20 days instead of 15, language 2 instead of 0. A setting that
// is not read shows up as a wrong value; keep it so when changing one.
IniSpec full_ini() {
    IniSpec ini;
    ini.global = {{"Sysop", "Sue Sysop"},
                  {"System", "The Owl's Nest"},
                  {"Pay Level", "25"},
                  {"Automated Message Conference", "2"}};
    ini.product = {{"Attachment", "C:\\TRIBBS\\RENEW.ZIP"},
                   {"Days Warning", "20"},
                   {"Language", "2"},
                   {"Logon Ansi", "LOGON.ANS"},
                   {"Logon Bbs", "LOGON.BBS"},
                   {"Logon Rip", "LOGON.RIP"},
                   {"Expired Ansi", "EXPIRED.ANS"},
                   {"Expired Bbs", "EXPIRED.BBS"},
                   {"Expired Rip", "EXPIRED.RIP"},
                   {"Message", "MAIL.TXT"}};
    return ini;
}

TEST_F(SettingsLoad, EverySettingIsReadFromTheFile) {
    auto d = board();
    d.ini = full_ini();
    make_bbs(d);
    // An empty configuration name selects ZELMORA.INI in the program's own directory. The program
    // is given as a host path, and the checks below expect it back in DOS form, through the drive
    // map, with a closing backslash.
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_EQ(s.home_dir(), "C:\\ZELMORA\\");
    EXPECT_EQ(s.ini().path(), "C:\\ZELMORA\\ZELMORA.INI");
    EXPECT_EQ(s.sysop_name(), "Sue Sysop");
    EXPECT_EQ(s.bbs_name(), "The Owl's Nest");
    EXPECT_EQ(s.pay_level(), 25);
    // The missing '+' must switch the relationship off, since the default has it on.
    EXPECT_FALSE(s.pay_level_or_higher());
    EXPECT_EQ(s.conference(), 2);
    EXPECT_EQ(s.attachment(), "C:\\TRIBBS\\RENEW.ZIP");
    EXPECT_EQ(s.days_warning(), 20);
    EXPECT_EQ(s.language(), 2);
    EXPECT_EQ(s.logon_ansi(), "LOGON.ANS");
    EXPECT_EQ(s.logon_bbs(), "LOGON.BBS");
    EXPECT_EQ(s.logon_rip(), "LOGON.RIP");
    EXPECT_EQ(s.expired_ansi(), "EXPIRED.ANS");
    EXPECT_EQ(s.expired_bbs(), "EXPIRED.BBS");
    EXPECT_EQ(s.expired_rip(), "EXPIRED.RIP");
    EXPECT_EQ(s.message(), "MAIL.TXT");
    // Both directories are built on the main path that SYSDAT2.DAT names, not on the directory in
    // which that file was found. The two are the same on this board.
    EXPECT_EQ(s.display_dir(), "C:\\TRIBBS\\DISPLAY\\");
    EXPECT_EQ(s.mwork_dir(), "C:\\TRIBBS\\MWORK\\");
    EXPECT_EQ(s.board().paths.main_path, "C:\\TRIBBS\\");
    EXPECT_EQ(s.board().paths.system_directory, "C:\\TRIBBS\\");
    // The count describes the board, not the configuration: conference 2 is kept above although
    // the board has only one.
    EXPECT_EQ(s.board().paths.conference_count, 1);
}

TEST_F(SettingsLoad, KeysThatAreMissingKeepTheirDefaults) {
    auto d = board();
    d.ini = IniSpec{};
    d.ini->global_header = true;
    // The only key given, so that every other value checked below comes from a default or from the
    // board.
    d.ini->global = {{"Pay Level", "40+"}};
    make_bbs(d);
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_EQ(s.pay_level(), 40);
    EXPECT_TRUE(s.pay_level_or_higher());
    EXPECT_EQ(s.conference(), 1);
    EXPECT_EQ(s.days_warning(), 15);
    EXPECT_EQ(s.language(), 0);
    EXPECT_EQ(s.sysop_name(), "Olga Owl");  // from SYSDAT1.DAT
    EXPECT_EQ(s.bbs_name(), "Night Owl BBS");
    EXPECT_EQ(s.message(), "");
}

// Loading takes a value only when the whole text is a number, with blanks around it and a sign
// allowed, and for the pay level one '+' at the end. This is stricter than store(), which keeps
// the number a text begins with: "7 days" in the file gives the default 15, while storing "1-"
// gives 1.
TEST_F(SettingsLoad, Numbers) {
    struct Case {
        const char* pay_level;
        int level;
        bool or_higher;
        const char* days;
        int days_warning;
        // Compared as a whole, so the order matters: the pay level's message comes before that of
        // the days. A number cut to the 16-bit range adds no message.
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"25", 25, false, "20", 20, {}},
        {"25+", 25, true, "-3", -3, {}},
        {" 25 + ", 25, true, " +7 ", 7, {}},
        // Not numbers: said, and the defaults (30+, 15) used instead of 0.
        {"abc",
         30,
         true,
         "ten",
         15,
         {"Pay Level = abc is not a number; the default 30+ is used.",
          "Days Warning = ten is not a number; the default 15 is used."}},
        {"25",
         25,
         false,
         "7 days",
         15,
         {"Days Warning = 7 days is not a number; the default 15 is used."}},
        {"25++",
         30,
         true,
         "x1",
         15,
         {"Pay Level = 25++ is not a number; the default 30+ is used.",
          "Days Warning = x1 is not a number; the default 15 is used."}},
        // Beyond the 16-bit range a number stays at its end.
        {"99999+", 32767, true, "-99999", -32768, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pay_level);
        auto d = board();
        d.ini = IniSpec{};
        d.ini->global = {{"Pay Level", c.pay_level}};
        d.ini->product = {{"Days Warning", c.days}};
        make_bbs(d);
        Settings s(program_in("ZELMORA"), "");
        // A value that is not a number leaves the status at loaded; value_problems() is the only
        // place that tells of it.
        EXPECT_EQ(s.status(), SettingsStatus::loaded);
        EXPECT_EQ(s.pay_level(), c.level);
        EXPECT_EQ(s.pay_level_or_higher(), c.or_higher);
        EXPECT_EQ(s.days_warning(), c.days_warning);
        EXPECT_EQ(s.value_problems(), c.problems);
    }
}

// board() asks for no configuration file, so the constructor stops at ini_missing. Finding the
// board is left to apply_defaults(), which also brings the status to loaded.
TEST_F(SettingsLoad, MissingFileGivesStatusOneThenDefaultsFromTheBbs) {
    make_bbs(board());
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.status(), SettingsStatus::ini_missing);
    // The path is settled even though no file exists, so a later save knows where to create it.
    EXPECT_EQ(s.ini().path(), "C:\\ZELMORA\\ZELMORA.INI");
    EXPECT_EQ(s.sysop_name(), "");  // nothing is located before the sysop agrees
    s.apply_defaults();
    EXPECT_EQ(s.status(), SettingsStatus::loaded);
    EXPECT_EQ(s.pay_level(), 30);
    EXPECT_TRUE(s.pay_level_or_higher());
    EXPECT_EQ(s.days_warning(), 15);
    EXPECT_EQ(s.conference(), 1);
    EXPECT_EQ(s.language(), 0);
    EXPECT_EQ(s.message(), "");
    EXPECT_EQ(s.logon_ansi(), "");
    EXPECT_EQ(s.sysop_name(), "Olga Owl");
    EXPECT_EQ(s.bbs_name(), "Night Owl BBS");
    EXPECT_EQ(s.display_dir(), "C:\\TRIBBS\\DISPLAY\\");
    EXPECT_EQ(s.mwork_dir(), "C:\\TRIBBS\\MWORK\\");
}

TEST_F(SettingsLoad, ConfigurationThatCannotBeOpened) {
    make_bbs(board());
    // With this directory in place, a missing OTHER.INI counts as a missing file and not as a
    // missing directory.
    std::filesystem::create_directories(host("c/ZELMORA"));
    struct Case {
        std::string name;
        SettingsStatus status;
        // The name is kept exactly as given, with its case, its slashes and any host path
        // unchanged.
        std::string path;  // what the IniFile holds
    };
    // The drive is judged first, then the directory, then the file. "Q:ZELMORA.INI" has no
    // backslash but still names a drive, so it is not searched for as a bare name would be. "C:\"
    // gives ini_missing because the root directory itself exists.
    const Case cases[] = {
        {"C:\\ZELMORA\\OTHER.INI", SettingsStatus::ini_missing, "C:\\ZELMORA\\OTHER.INI"},
        {"Q:\\ZELMORA.INI", SettingsStatus::ini_drive_missing, "Q:\\ZELMORA.INI"},
        {"Q:ZELMORA.INI", SettingsStatus::ini_drive_missing, "Q:ZELMORA.INI"},
        {"C:\\NOSUCH\\ZELMORA.INI", SettingsStatus::ini_directory_missing,
         "C:\\NOSUCH\\ZELMORA.INI"},
        {"c:/nosuch/deeper/zelmora.ini", SettingsStatus::ini_directory_missing,
         "c:/nosuch/deeper/zelmora.ini"},
        // A name ending in '\' names a directory, which is no file.
        {"C:\\ZELMORA\\", SettingsStatus::ini_missing, "C:\\ZELMORA\\"},
        {"C:\\", SettingsStatus::ini_missing, "C:\\"},
        {"C:\\NOSUCH\\", SettingsStatus::ini_directory_missing, "C:\\NOSUCH\\"},
        {"Q:\\", SettingsStatus::ini_drive_missing, "Q:\\"},
        {host("nosuch/x.ini").string(), SettingsStatus::ini_directory_missing,
         host("nosuch/x.ini").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // program_in() makes the directory but puts no program in it, so C:\ZELMORA stays empty
        // unless the constructor writes something there.
        Settings s(program_in("ZELMORA"), c.name);
        EXPECT_EQ(s.status(), c.status);
        EXPECT_EQ(s.ini().path(), c.path);
    }
    // Nothing was created on the way.
    EXPECT_TRUE(std::filesystem::is_empty(host("c/ZELMORA")));
    EXPECT_FALSE(std::filesystem::exists(host("c/NOSUCH")));
}

TEST_F(SettingsLoad, BareNameIsTakenFromTheCurrentDirectoryFirst) {
    auto d = board();
    d.ini = full_ini();
    make_bbs(d);
    // The section header is needed: without it the status would be product_section_missing instead
    // of loaded.
    write_file(host("elsewhere/MY.INI"), "Sysop = Here\r\n[Zelmora]\r\n");
    Settings here(program_in("ZELMORA"), "MY.INI");
    EXPECT_EQ(here.status(), SettingsStatus::loaded);
    // A file found in the current directory keeps its bare name, while one found beside the
    // program gets its full DOS path.
    EXPECT_EQ(here.ini().path(), "MY.INI");
    EXPECT_EQ(here.sysop_name(), "Here");

    Settings home(program_in("ZELMORA"), "ZELMORA.INI");
    EXPECT_EQ(home.status(), SettingsStatus::loaded);
    EXPECT_EQ(home.ini().path(), "C:\\ZELMORA\\ZELMORA.INI");
    EXPECT_EQ(home.sysop_name(), "Sue Sysop");

    // Missing in both places: it will be created beside the program.
    Settings fresh(program_in("ZELMORA"), "NEW.INI");
    EXPECT_EQ(fresh.status(), SettingsStatus::ini_missing);
    EXPECT_EQ(fresh.ini().path(), "C:\\ZELMORA\\NEW.INI");
}

TEST_F(SettingsLoad, BbsThatCannotBeFoundGivesStatusFour) {
    struct Case {
        const char* name;
        // Damages one thing on a freshly written board. The lambdas below capture nothing, which
        // lets them convert to this plain function pointer.
        void (*spoil)(const bbsgen::GeneratedBbs&);
    };
    const Case cases[] = {
        {"no SYSDAT2.DAT anywhere",
         [](const bbsgen::GeneratedBbs& g) {
             // Removing this one file is enough: the current directory and the PATH both point at
             // "elsewhere", which holds nothing of the BBS.
             std::filesystem::remove(g.node_dir / "SYSDAT2.DAT");
         }},
        {"no MCONF.DAT",
         [](const bbsgen::GeneratedBbs& g) { std::filesystem::remove(g.mwork_dir / "MCONF.DAT"); }},
        {"no SYSDAT1.DAT",
         [](const bbsgen::GeneratedBbs& g) {
             std::filesystem::remove(g.main_dir / "SYSDAT1.DAT");
         }},
        {"SYSDAT1.DAT is a directory",
         [](const bbsgen::GeneratedBbs& g) {
             std::filesystem::remove(g.main_dir / "SYSDAT1.DAT");
             // The name still exists, so a test for existence alone would accept it.
             std::filesystem::create_directory(g.main_dir / "SYSDAT1.DAT");
         }},
        {"empty main path in SYSDAT2.DAT",
         [](const bbsgen::GeneratedBbs& g) {
             // 256 bytes make a whole record, so this is a board that cannot be found. A shorter
             // file is a fatal error instead, as a later test shows.
             write_file(g.node_dir / "SYSDAT2.DAT", std::string(256, '\0'));
         }},
        {"main path on a drive that is not mapped",
         [](const bbsgen::GeneratedBbs& g) {
             std::string record(256, '\0');
             // The text is 10 characters long and replaces 10 bytes, which keeps the record at
             // 256.
             record.replace(0, 10, "Q:\\TRIBBS\\");
             write_file(g.node_dir / "SYSDAT2.DAT", record);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = board();
        d.ini = IniSpec{};
        d.ini->global = {{"Pay Level", "50"}};
        d.ini->product = {{"Days Warning", "9"}};
        // The damage has to be done before the next line, because the constructor does the
        // searching.
        c.spoil(make_bbs(d));
        Settings s(program_in("ZELMORA"), "");
        EXPECT_EQ(s.status(), SettingsStatus::bbs_missing);
        // The file is read all the same; what comes from the BBS is empty.
        EXPECT_EQ(s.pay_level(), 50);
        EXPECT_EQ(s.days_warning(), 9);
        EXPECT_EQ(s.sysop_name(), "");
        EXPECT_EQ(s.display_dir(), "");
        // With no main path known, no work directory may appear in the root of C: instead.
        EXPECT_FALSE(std::filesystem::exists(host("c/MWORK")));
    }
}

TEST_F(SettingsLoad, MissingProductSectionGivesStatusFiveAndIsWrittenOnSave) {
    auto d = board();
    d.ini = IniSpec{};
    d.ini->global = {{"Sysop", "Sue Sysop"}, {"Pay Level", "30+"}};
    d.ini->product_section = false;
    const auto g = make_bbs(d);
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.status(), SettingsStatus::product_section_missing);
    EXPECT_EQ(s.sysop_name(), "Sue Sysop");
    EXPECT_EQ(s.bbs_name(), "Night Owl BBS");  // the BBS was located
    EXPECT_EQ(s.days_warning(), 15);
    s.set_days_warning(20);
    s.store(SettingId::message, "MAIL.TXT");
    ASSERT_TRUE(s.ini().save());
    // The lines already there come back unchanged. The section header follows them once, then the
    // new keys in the order they were set.
    EXPECT_EQ(read_file(g.ini_file),
              "Sysop = Sue Sysop\r\nPay Level = 30+\r\n[Zelmora]\r\nDays Warning = 20\r\n"
              "Message = MAIL.TXT\r\n");
}

TEST_F(SettingsLoad, MissingSectionAndMissingBbsAreBothReported) {
    auto d = board();
    d.ini = IniSpec{};
    d.ini->global = {{"Sysop", "Sue Sysop"}};
    d.ini->product_section = false;
    const auto g = make_bbs(d);
    std::filesystem::remove(g.node_dir / "SYSDAT2.DAT");
    Settings s(program_in("ZELMORA"), "");
    // The status holds one value, and the missing section takes precedence over the missing board.
    EXPECT_EQ(s.status(), SettingsStatus::product_section_missing);
    // Creating the section anew looks for the BBS again, and says it is missing.
    s.apply_defaults();
    EXPECT_EQ(s.status(), SettingsStatus::bbs_missing);
}

// A SYSDAT2.DAT that is found but too short is not treated like a missing one: the search does not
// go on to a status, the program ends. The fixture turns that end into a FatalReport exception,
// which leaves the constructor and can be caught here.
TEST_F(SettingsLoad, SystemFileWithoutAWholeRecordEndsTheProgram) {
    auto d = board();
    d.ini = full_ini();
    const auto g = make_bbs(d);
    write_file(g.node_dir / "SYSDAT2.DAT", std::string(100, 'x'));
    try {
        Settings s(program_in("ZELMORA"), "");
        // Reached only when the constructor returns normally.
        FAIL() << "no fatal error";
    } catch (const FatalReport& report) {
        // Searching backwards from position 0 can match only at the start, so this checks how the
        // message begins.
        EXPECT_EQ(std::string(report.what()).rfind("Possibly Corrupted Data File: ", 0), 0u)
            << report.what();
        EXPECT_NE(std::string(report.what()).find("SYSDAT2.DAT"), std::string::npos);
    }
}

TEST_F(SettingsLoad, TextValuesAreKeptWhole) {
    auto d = board();
    d.ini = IniSpec{};
    // 10 + 100 + 10 characters make a path of 120, well past the 80 to which a language name is
    // cut. Text settings have no such limit at this length.
    const std::string long_path = "C:\\TRIBBS\\" + std::string(100, 'T') + "\\LOGON.ANS";
    d.ini->product = {{"Logon Ansi", long_path}};
    make_bbs(d);
    Settings s(program_in("ZELMORA"), "");
    EXPECT_EQ(s.logon_ansi(), long_path);
}

}  // namespace
}  // namespace zelmora
