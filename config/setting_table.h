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
    std::optional<int> focus = std::nullopt;
};

struct SettingDescriptor {
    SettingId id;
    SettingSection section;
    std::string_view key;
    SettingKind kind;
    // The value in force while the file does not set it, in the form the
    // file holds it; empty for none.
    std::string_view default_value = {};
    // For the manual page: what the setting does (one sentence a line),
    // where the default comes from when it is not a fixed value, and the
    // numbers that make sense.
    std::string_view meaning;
    std::string_view default_note = {};
    std::string_view range = {};
    SettingField field;
};

// The fields' capacities: a text field takes a host path (or a name) of any
// sensible length, a number field as many digits as its cells show.
inline constexpr int text_capacity = 255;

inline constexpr std::array<SettingDescriptor, setting_count> setting_table{{
    {.id = SettingId::logon_ansi,
     .section = SettingSection::product,
     .key = "Logon Ansi",
     .kind = SettingKind::path,
     .meaning = "Template of the ANSI logon bulletin for a subscriber being warned.",
     .field = {.column = 22, .row = 9, .capacity = text_capacity, .width = 50, .focus = 3}},
    {.id = SettingId::logon_bbs,
     .section = SettingSection::product,
     .key = "Logon Bbs",
     .kind = SettingKind::path,
     .meaning = "Template of the @-code logon bulletin for a subscriber being warned.",
     .field = {.column = 22, .row = 10, .capacity = text_capacity, .width = 50, .focus = 4}},
    {.id = SettingId::logon_rip,
     .section = SettingSection::product,
     .key = "Logon Rip",
     .kind = SettingKind::path,
     .meaning = "Template of the RIP logon bulletin for a subscriber being warned.",
     .field = {.column = 22, .row = 11, .capacity = text_capacity, .width = 50, .focus = 5}},
    {.id = SettingId::expired_ansi,
     .section = SettingSection::product,
     .key = "Expired Ansi",
     .kind = SettingKind::path,
     .meaning = "Template of the ANSI bulletin for a subscriber whose time ran out.",
     .field = {.column = 22, .row = 13, .capacity = text_capacity, .width = 50, .focus = 6}},
    {.id = SettingId::expired_bbs,
     .section = SettingSection::product,
     .key = "Expired Bbs",
     .kind = SettingKind::path,
     .meaning = "Template of the @-code bulletin for a subscriber whose time ran out.",
     .field = {.column = 22, .row = 14, .capacity = text_capacity, .width = 50, .focus = 7}},
    {.id = SettingId::expired_rip,
     .section = SettingSection::product,
     .key = "Expired Rip",
     .kind = SettingKind::path,
     .meaning = "Template of the RIP bulletin for a subscriber whose time ran out.",
     .field = {.column = 22, .row = 15, .capacity = text_capacity, .width = 50, .focus = 8}},
    {.id = SettingId::message,
     .section = SettingSection::product,
     .key = "Message",
     .kind = SettingKind::path,
     .meaning = "Template of the e-mail reminder.\n"
                "Without one no e-mail is posted.",
     .field = {.column = 22, .row = 17, .capacity = text_capacity, .width = 50, .focus = 9}},
    {.id = SettingId::attachment,
     .section = SettingSection::product,
     .key = "Attachment",
     .kind = SettingKind::path,
     .meaning = "File attached to every e-mail reminder.",
     .field = {.column = 22, .row = 18, .capacity = text_capacity, .width = 50, .focus = 11}},
    {.id = SettingId::bbs_name,
     .section = SettingSection::global,
     .key = "System",
     .kind = SettingKind::name,
     .meaning = "The board's name.",
     .default_note = "the BBS name in SYSDAT1.DAT",
     .field = {.column = 27, .row = 12, .capacity = text_capacity, .width = 40}},
    {.id = SettingId::sysop_name,
     .section = SettingSection::global,
     .key = "Sysop",
     .kind = SettingKind::name,
     .meaning = "The sysop's name, the sender of the e-mail reminders.",
     .default_note = "the sysop name in SYSDAT1.DAT",
     .field = {.column = 27, .row = 13, .capacity = text_capacity, .width = 40}},
    {.id = SettingId::node_main,
     .section = SettingSection::global,
     .key = "Node Main",
     .kind = SettingKind::path,
     .meaning = "Directory where SYSDAT2.DAT is looked for first.\n"
                "The setup program writes the main path of the board it found.",
     .field = {.column = 27, .row = 14, .capacity = text_capacity, .width = 40}},
    {.id = SettingId::pay_level,
     .section = SettingSection::global,
     .key = "Pay Level",
     .kind = SettingKind::pay_level,
     .default_value = "30+",
     .meaning = "Security level of paying subscribers.\n"
                "A trailing + counts every level above it too.",
     .range = "0 to 9999",
     .field = {.column = 22, .row = 7, .capacity = 4, .width = 4, .focus = 0}},
    {.id = SettingId::days_warning,
     .section = SettingSection::product,
     .key = "Days Warning",
     .kind = SettingKind::number,
     .default_value = "15",
     .meaning = "How many days before the expiry date the warnings begin.\n"
                "0 warns every day.",
     .range = "0 to 99",
     .field = {.column = 53, .row = 7, .capacity = 2, .width = 2, .focus = 1}},
    {.id = SettingId::language,
     .section = SettingSection::product,
     .key = "Language",
     .kind = SettingKind::number,
     .default_value = "0",
     .meaning = "Line of NWORK\\LANGUAGE.MNU that names the language of the bulletins.\n"
                "0 is the default language.",
     .range = "0 to 99",
     .field = {.column = 68, .row = 7, .capacity = 2, .width = 2, .focus = 2}},
    {.id = SettingId::conference,
     .section = SettingSection::global,
     .key = "Automated Message Conference",
     .kind = SettingKind::number,
     .default_value = "1",
     .meaning = "Conference that receives the e-mail reminders.",
     .range = "1 to the number of conferences",
     .field = {.column = 67, .row = 17, .capacity = 5, .width = 5, .focus = 10}},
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
