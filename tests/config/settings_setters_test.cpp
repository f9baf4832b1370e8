// The setters, seen in the configuration file written back.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "config/settings.h"
#include "tests/config/settings_fixture.h"

namespace zelmora {
namespace {

using test::read_file;
using test::write_file;

class SettingsSetters : public testing::SettingsTest {};

// A configuration as a sysop might keep it by hand.
constexpr const char* hand_written =
    "; Zelmora configuration\r\n"
    "Sysop = Sue Sysop ; who signs the reminders\r\n"
    "Pay Level=25\r\n"
    "\r\n"
    "[Zelmora]\r\n"
    "Days Warning = 15 ; two weeks\r\n"
    "Message = MAIL.TXT\r\n"
    "Logon Ansi = LOGON.ANS\r\n";

TEST_F(SettingsSetters, ChangedKeysAreRewrittenAndEverythingElseKept) {
    const auto g = make_bbs(board());
    write_file(g.ini_file, hand_written);
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::loaded);
    s.set_days_warning(20);
    s.store(SettingId::message, "");  // removes the line
    s.set_pay_level_or_higher(true);
    s.store(SettingId::pay_level, "25");
    s.store(SettingId::expired_ansi, "EXPIRED.ANS");  // a new key
    EXPECT_EQ(s.days_warning(), 20);
    EXPECT_EQ(s.message(), "");
    EXPECT_EQ(s.expired_ansi(), "EXPIRED.ANS");
    ASSERT_TRUE(s.ini().save());
    EXPECT_EQ(read_file(g.ini_file),
              "; Zelmora configuration\r\n"
              "Sysop = Sue Sysop ; who signs the reminders\r\n"
              "Pay Level = 25+ \r\n"
              "\r\n"
              "[Zelmora]\r\n"
              "Days Warning = 20 ; two weeks\r\n"
              "Logon Ansi = LOGON.ANS\r\n"
              "Expired Ansi = EXPIRED.ANS\r\n");

    s.set_pay_level_or_higher(false);
    s.store(SettingId::pay_level, "40");
    EXPECT_EQ(s.pay_level(), 40);
    EXPECT_FALSE(s.pay_level_or_higher());
    std::optional<std::string> value;
    s.ini().select_section("GLOBAL");
    value = s.ini().value("Pay Level");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "40");
}

TEST_F(SettingsSetters, NewConfigurationSavedAsTheSetupProgramSavesIt) {
    const auto g = make_bbs(board());
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::ini_missing);
    s.apply_defaults();
    ASSERT_EQ(s.status(), SettingsStatus::loaded);
    // The setup program's order; the very first value must not be lost to
    // the section that the new file does not have yet.
    s.store(SettingId::logon_ansi, "LOGON.ANS");
    s.store(SettingId::logon_bbs, "");
    s.store(SettingId::logon_rip, "");
    s.store(SettingId::expired_ansi, "");
    s.store(SettingId::expired_bbs, "");
    s.store(SettingId::expired_rip, "");
    s.store(SettingId::message, "MAIL.TXT");
    s.store(SettingId::attachment, "");
    s.store(SettingId::bbs_name, s.bbs_name());
    s.store(SettingId::sysop_name, s.sysop_name());
    s.store(SettingId::node_main, s.board().paths.main_path);
    s.store(SettingId::pay_level, std::to_string(s.pay_level()));
    s.set_days_warning(s.days_warning());
    s.set_language(s.language());
    s.set_conference(s.conference());
    EXPECT_EQ(s.logon_ansi(), "LOGON.ANS");
    ASSERT_TRUE(s.ini().save());
    EXPECT_EQ(read_file(g.ini_file),
              "System = Night Owl BBS\r\n"
              "Sysop = Olga Owl\r\n"
              "Node Main = C:\\TRIBBS\\\r\n"
              "Pay Level = 30+\r\n"
              "Automated Message Conference = 1\r\n"
              "[Zelmora]\r\n"
              "Logon Ansi = LOGON.ANS\r\n"
              "Message = MAIL.TXT\r\n"
              "Days Warning = 15\r\n"
              "Language = 0\r\n");
    // And it reads back as written.
    Settings again(program_in("ZELMORA"), "");
    EXPECT_EQ(again.status(), SettingsStatus::loaded);
    EXPECT_EQ(again.logon_ansi(), "LOGON.ANS");
    EXPECT_EQ(again.message(), "MAIL.TXT");
    EXPECT_EQ(again.sysop_name(), "Olga Owl");
}

TEST_F(SettingsSetters, ProductSetterWithoutTheSectionReportsFive) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    const auto g = make_bbs(d);
    write_file(g.ini_file, "Sysop = Sue\r\n");
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::product_section_missing);
    // The section was added while loading; a setter now works at once.
    s.store(SettingId::attachment, "RENEW.ZIP");
    EXPECT_EQ(s.attachment(), "RENEW.ZIP");
    ASSERT_TRUE(s.ini().save());
    EXPECT_EQ(read_file(g.ini_file), "Sysop = Sue\r\n[Zelmora]\r\nAttachment = RENEW.ZIP\r\n");
}

TEST_F(SettingsSetters, NodeMainTakesTheMainPathFromTheNodeFile) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    d.ini->global = {{"Node Main", "C:\\TRIBBS\\"}};
    const auto g = make_bbs(d);
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::loaded);

    // A second board's node directory.
    std::string record(256, '\0');
    record.replace(0, 11, "C:\\OTHERBB\\");
    write_file(host("c/OTHERBB/NODE1/SYSDAT2.DAT"), record);
    s.store(SettingId::node_main, "C:\\OTHERBB\\NODE1");
    EXPECT_EQ(s.board().paths.main_path, "C:\\OTHERBB\\");
    EXPECT_EQ(s.board().paths.system_directory, "C:\\OTHERBB\\NODE1\\");
    EXPECT_EQ(s.display_dir(), "C:\\OTHERBB\\DISPLAY\\");
    EXPECT_EQ(s.mwork_dir(), "C:\\OTHERBB\\MWORK\\");
    std::optional<std::string> value;
    s.ini().select_section("GLOBAL");
    value = s.ini().value("Node Main");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "C:\\OTHERBB\\");

    // No SYSDAT2.DAT there, an empty field, and one too short to hold a
    // record: the main path stays, and the setup program's save goes on.
    write_file(host("c/SHORT/SYSDAT2.DAT"), std::string(100, 'x'));
    for (const char* path : {"C:\\NOSUCH", "", "C:\\SHORT"}) {
        SCOPED_TRACE(path);
        s.store(SettingId::node_main, path);
        EXPECT_EQ(s.board().paths.main_path, "C:\\OTHERBB\\");
        value = s.ini().value("Node Main");
        ASSERT_TRUE(value);
        EXPECT_EQ(value, "C:\\OTHERBB\\");
    }
}

// While no board can be found (its share not mounted, say), the node path
// the file names is all there is: the setup program shows it and a save
// keeps it, or typed over, keeps the new one.
TEST_F(SettingsSetters, NodeMainIsKeptWhileNoBoardIsFound) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    d.ini->global = {{"Node Main", "C:\\BOARD\\NODE1"}};
    const auto g = make_bbs(d);
    std::filesystem::remove(g.node_dir / "SYSDAT2.DAT");
    Settings s(program_in("ZELMORA"), "");
    ASSERT_EQ(s.status(), SettingsStatus::bbs_missing);
    EXPECT_EQ(s.node_main_text(), "C:\\BOARD\\NODE1");

    std::optional<std::string> value;
    s.store(SettingId::node_main, "C:\\BOARD\\NODE1");
    s.ini().select_section("GLOBAL");
    value = s.ini().value("Node Main");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "C:\\BOARD\\NODE1");
    s.store(SettingId::node_main, "/srv/bbs/node1");
    value = s.ini().value("Node Main");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "/srv/bbs/node1");
    EXPECT_EQ(s.board().paths.main_path, "");

    // Once a board is found, its main path is what the field starts with.
    write_file(g.node_dir / "SYSDAT2.DAT", std::string(256, '\0').replace(0, 10, "C:\\TRIBBS\\"));
    ASSERT_TRUE(s.locate_bbs(""));
    EXPECT_EQ(s.node_main_text(), "C:\\TRIBBS\\");
}

// A number field's text is stored as the number it begins with, and the
// field starts from the number in decimal; the pay level's '+' is the
// relationship's, never the field's.
TEST_F(SettingsSetters, NumberFieldTextsAreStoredAsTheNumberTheyBeginWith) {
    struct Case {
        SettingId id;
        const char* field;
        const char* line;   // what the file holds then
        const char* shown;  // what the field starts with on the next load
    };
    const Case cases[] = {
        {SettingId::conference, "-", "Automated Message Conference = 0", "0"},
        {SettingId::days_warning, "1-", "Days Warning = 1", "1"},
        {SettingId::days_warning, "  42", "Days Warning = 42", "42"},
        {SettingId::language, "99999", "Language = 32767", "32767"},
        {SettingId::pay_level, "25", "Pay Level = 25+", "25"},
        {SettingId::pay_level, "x", "Pay Level = 0+", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto d = board();
        d.ini = bbsgen::IniSpec{};
        const auto g = make_bbs(d);
        {
            Settings s(program_in("ZELMORA"), "");
            ASSERT_EQ(s.status(), SettingsStatus::loaded);
            s.store(c.id, c.field);
            ASSERT_TRUE(s.ini().save());
        }
        EXPECT_NE(read_file(g.ini_file).find(std::string(c.line) + "\r\n"), std::string::npos)
            << read_file(g.ini_file);
        Settings again(program_in("ZELMORA"), "");
        EXPECT_EQ(again.field_text(c.id), c.shown);
    }
}

TEST_F(SettingsSetters, CommandLineOverridesStayInMemory) {
    auto d = board();
    d.ini = bbsgen::IniSpec{};
    d.ini->global = {{"Automated Message Conference", "2"}};
    d.ini->product = {{"Language", "1"}};
    const auto g = make_bbs(d);
    const std::string before = read_file(g.ini_file);
    {
        Settings s(program_in("ZELMORA"), "");
        ASSERT_EQ(s.status(), SettingsStatus::loaded);
        s.set_conference(7);
        s.set_language(3);
        s.set_days_warning(32767);
        EXPECT_EQ(s.conference(), 7);
        EXPECT_EQ(s.language(), 3);
        EXPECT_EQ(s.days_warning(), 32767);
    }
    EXPECT_EQ(read_file(g.ini_file), before);
}

}  // namespace
}  // namespace zelmora
