#pragma once
// The settings the configuration file holds, each described once: where it
// lives in the file, the form of its value, its default, what it means, and
// where the setup program edits it. Loading, the setup screen, saving and
// the manual page all follow this table, so a setting cannot be read under
// one key and written under another, or be missing from one of them.
//
// The table's order is the order in which the setup program saves: a key
// that is new to the file is added to its section in that order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmora {

enum class SettingId : std::uint8_t {
    logon_ansi,
    logon_bbs,
    logon_rip,
    expired_ansi,
    expired_bbs,
    expired_rip,
    message,
    attachment,
    bbs_name,
    sysop_name,
    node_main,
    pay_level,
    days_warning,
    language,
    conference,
};

inline constexpr std::size_t setting_count = 15;

constexpr std::size_t index_of(SettingId id) {
    return static_cast<std::size_t>(id);
}

// The section a key lives in: the lines before any header (which a
// "[GLOBAL]" header continues), or the program's own "[Zelmora]".
enum class SettingSection : std::uint8_t { global, product };

inline constexpr std::string_view global_section_name = "GLOBAL";
inline constexpr std::string_view product_section_name = "Zelmora";

constexpr std::string_view section_name(SettingSection section) {
    return section == SettingSection::global ? global_section_name : product_section_name;
}

enum class SettingKind : std::uint8_t {
    name,       // a name, taken as written
    path,       // a DOS or host path of a file or directory
    number,     // a decimal number, held in 16 bits
    pay_level,  // a number, then '+' when every level above it counts too
};

constexpr bool is_number(SettingKind kind) {
    return kind == SettingKind::number || kind == SettingKind::pay_level;
}

// Where the setup program edits a setting: the screen cell of the field's
// left arrow (1-based), how many characters it holds and how many cells it
// shows, and its place in the main screen's focus ring (none for the fields
// of the System Variables panel).
struct SettingField {
    int column;
    int row;
    int capacity;
    int width;
    std::optional<int> focus;
};

struct SettingDescriptor {
    SettingId id;
    SettingSection section;
    std::string_view key;
    SettingKind kind;
    // The value in force while the file does not set it, in the form the
    // file holds it; empty for none.
    std::string_view default_value;
    // For the manual page: what the setting does (one sentence a line),
    // where the default comes from when it is not a fixed value, and the
    // numbers that make sense.
    std::string_view meaning;
    std::string_view default_note;
    std::string_view range;
    SettingField field;
};

// The fields' capacities: a text field takes a host path (or a name) of any
// sensible length, a number field as many digits as its cells show.
inline constexpr int text_capacity = 255;

inline constexpr std::array<SettingDescriptor, setting_count> setting_table{{
    {SettingId::logon_ansi,
     SettingSection::product,
     "Logon Ansi",
     SettingKind::path,
     "",
     "Template of the ANSI logon bulletin for a subscriber being warned.",
     "",
     "",
     {22, 9, text_capacity, 50, 3}},
    {SettingId::logon_bbs,
     SettingSection::product,
     "Logon Bbs",
     SettingKind::path,
     "",
     "Template of the @-code logon bulletin for a subscriber being warned.",
     "",
     "",
     {22, 10, text_capacity, 50, 4}},
    {SettingId::logon_rip,
     SettingSection::product,
     "Logon Rip",
     SettingKind::path,
     "",
     "Template of the RIP logon bulletin for a subscriber being warned.",
     "",
     "",
     {22, 11, text_capacity, 50, 5}},
    {SettingId::expired_ansi,
     SettingSection::product,
     "Expired Ansi",
     SettingKind::path,
     "",
     "Template of the ANSI bulletin for a subscriber whose time ran out.",
     "",
     "",
     {22, 13, text_capacity, 50, 6}},
    {SettingId::expired_bbs,
     SettingSection::product,
     "Expired Bbs",
     SettingKind::path,
     "",
     "Template of the @-code bulletin for a subscriber whose time ran out.",
     "",
     "",
     {22, 14, text_capacity, 50, 7}},
    {SettingId::expired_rip,
     SettingSection::product,
     "Expired Rip",
     SettingKind::path,
     "",
     "Template of the RIP bulletin for a subscriber whose time ran out.",
     "",
     "",
     {22, 15, text_capacity, 50, 8}},
    {SettingId::message,
     SettingSection::product,
     "Message",
     SettingKind::path,
     "",
     "Template of the e-mail reminder.\nWithout one no e-mail is posted.",
     "",
     "",
     {22, 17, text_capacity, 50, 9}},
    {SettingId::attachment,
     SettingSection::product,
     "Attachment",
     SettingKind::path,
     "",
     "File attached to every e-mail reminder.",
     "",
     "",
     {22, 18, text_capacity, 50, 11}},
    {SettingId::bbs_name,
     SettingSection::global,
     "System",
     SettingKind::name,
     "",
     "The board's name.",
     "the BBS name in SYSDAT1.DAT",
     "",
     {27, 12, text_capacity, 40, std::nullopt}},
    {SettingId::sysop_name,
     SettingSection::global,
     "Sysop",
     SettingKind::name,
     "",
     "The sysop's name, the sender of the e-mail reminders.",
     "the sysop name in SYSDAT1.DAT",
     "",
     {27, 13, text_capacity, 40, std::nullopt}},
    {SettingId::node_main,
     SettingSection::global,
     "Node Main",
     SettingKind::path,
     "",
     "Directory where SYSDAT2.DAT is looked for first.\nThe setup program writes the main path of "
     "the board it found.",
     "",
     "",
     {27, 14, text_capacity, 40, std::nullopt}},
    {SettingId::pay_level,
     SettingSection::global,
     "Pay Level",
     SettingKind::pay_level,
     "30+",
     "Security level of paying subscribers.\nA trailing + counts every level above it too.",
     "",
     "0 to 9999",
     {22, 7, 4, 4, 0}},
    {SettingId::days_warning,
     SettingSection::product,
     "Days Warning",
     SettingKind::number,
     "15",
     "How many days before the expiry date the warnings begin.\n0 warns every day.",
     "",
     "0 to 99",
     {53, 7, 2, 2, 1}},
    {SettingId::language,
     SettingSection::product,
     "Language",
     SettingKind::number,
     "0",
     "Line of NWORK\\LANGUAGE.MNU that names the language of the bulletins.\n0 is the default "
     "language.",
     "",
     "0 to 99",
     {68, 7, 2, 2, 2}},
    {SettingId::conference,
     SettingSection::global,
     "Automated Message Conference",
     SettingKind::number,
     "1",
     "Conference that receives the e-mail reminders.",
     "",
     "1 to the number of conferences",
     {67, 17, 5, 5, 10}},
}};

constexpr bool table_follows_ids() {
    for (std::size_t i = 0; i < setting_count; ++i)
        if (index_of(setting_table[i].id) != i) return false;
    return true;
}
static_assert(table_follows_ids(), "each setting stands at the place of its id");

constexpr const SettingDescriptor& setting(SettingId id) {
    return setting_table[index_of(id)];
}

}  // namespace zelmora
