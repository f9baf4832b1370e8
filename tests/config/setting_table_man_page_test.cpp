// The manual page's CONFIGURATION list is the program's own table of
// settings: every key under its section, with its meaning, its default and
// the numbers it takes, in the table's order. A setting added to the table
// or changed there fails this test until the page says the same.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/setting_table.h"
#include "tests/support/file_io.h"

namespace zelmora {
namespace {

// Roff source for a text: a hyphen is a minus sign to roff unless escaped,
// and a backslash starts an escape.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

// The list as the page must hold it: a subsection for each section, a
// tagged paragraph for each key.
std::string expected_list() {
    std::string page;
    for (const SettingSection section : {SettingSection::global, SettingSection::product}) {
        page += ".SS " + std::string(section_name(section)) + "\n";
        for (const SettingDescriptor& d : setting_table) {
            if (d.section != section) continue;
            page += ".TP\n.B " + std::string(d.key) + "\n" + roff(d.meaning) + "\n";
            std::string default_text = "none";
            if (!d.default_note.empty())
                default_text = d.default_note;
            else if (!d.default_value.empty())
                default_text = d.default_value;
            page += "Default: " + roff(default_text) + ".\n";
            if (!d.range.empty()) page += "Range: " + roff(d.range) + ".\n";
        }
    }
    return page;
}

// The page's text from its ".SS GLOBAL" line to the next section heading.
std::string list_on_page() {
    const std::string page = test::read_file(std::string(ZEL_SOURCE_DIR) + "/man/zelmora.1");
    const std::size_t section = page.find("\n.SH CONFIGURATION\n");
    if (section == std::string::npos) return "(no CONFIGURATION section)";
    const std::size_t start = page.find("\n.SS GLOBAL\n", section);
    if (start == std::string::npos) return "(no GLOBAL subsection)";
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

TEST(SettingTableManPage, ConfigurationListIsTheTable) {
    EXPECT_EQ(list_on_page(), expected_list());
}

// The page's list is only as good as the table it is checked against: the
// keys and sections are the ones the configuration file uses.
TEST(SettingTableManPage, TableHoldsEveryKeyOfTheFile) {
    struct Key {
        SettingId id;
        const char* section;
        const char* key;
        const char* default_value;
    };
    const Key keys[] = {
        {SettingId::sysop_name, "GLOBAL", "Sysop", ""},
        {SettingId::bbs_name, "GLOBAL", "System", ""},
        {SettingId::pay_level, "GLOBAL", "Pay Level", "30+"},
        {SettingId::conference, "GLOBAL", "Automated Message Conference", "1"},
        {SettingId::node_main, "GLOBAL", "Node Main", ""},
        {SettingId::attachment, "Zelmora", "Attachment", ""},
        {SettingId::days_warning, "Zelmora", "Days Warning", "15"},
        {SettingId::language, "Zelmora", "Language", "0"},
        {SettingId::logon_ansi, "Zelmora", "Logon Ansi", ""},
        {SettingId::logon_bbs, "Zelmora", "Logon Bbs", ""},
        {SettingId::logon_rip, "Zelmora", "Logon Rip", ""},
        {SettingId::expired_ansi, "Zelmora", "Expired Ansi", ""},
        {SettingId::expired_bbs, "Zelmora", "Expired Bbs", ""},
        {SettingId::expired_rip, "Zelmora", "Expired Rip", ""},
        {SettingId::message, "Zelmora", "Message", ""},
    };
    ASSERT_EQ(std::size(keys), setting_table.size());
    for (const Key& k : keys) {
        const SettingDescriptor& d = setting(k.id);
        EXPECT_EQ(section_name(d.section), k.section) << k.key;
        EXPECT_EQ(d.key, k.key);
        EXPECT_EQ(d.default_value, k.default_value) << k.key;
    }
}

}  // namespace
}  // namespace zelmora
