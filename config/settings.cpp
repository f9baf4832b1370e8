#include "config/settings.h"

#include <cctype>
#include <optional>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/shared_file.h"
#include "bbs/system_files.h"
#include "bbs/system_records.h"
#include "config/node_file_search.h"
#include "config/path_check.h"
#include "config/setting_number.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

constexpr std::string_view default_ini_name = "ZELMORA.INI";

// LANGUAGE.MNU names are cut to this length.
constexpr std::size_t language_name_limit = 80;

// LANGUAGE.MNU lines are read as the BBS reads them, in pieces of this size.
constexpr std::size_t language_line_limit = 159;

// The directory part of a path: up to and including its last separator, or
// its drive ("D:"), or nothing for a bare name.
std::string_view directory_part(std::string_view path) {
    const std::size_t separator = platform::last_separator(path);
    if (separator != std::string_view::npos) return path.substr(0, separator + 1);
    const std::size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) return path.substr(0, colon + 1);
    return {};
}

// A directory as the path check takes it: without its closing separator,
// unless that separator is the root ("C:\", "\", "/").
std::string checkable_directory(std::string_view directory) {
    std::string dir(directory);
    if (dir.empty()) return ".";
    const std::size_t root_length = (dir.size() >= 2 && dir[1] == ':') ? 3 : 1;
    if (dir.size() > root_length && platform::is_path_separator(dir.back())) dir.pop_back();
    return dir;
}

bool is_file(std::string_view path) {
    const std::optional<platform::FileStatus> status = platform::file_status(path);
    return status && !status->is_directory;
}

// SYSDAT2.DAT with at least one whole record.
bool whole_node_file(std::string_view path) {
    const std::optional<platform::FileStatus> status = platform::file_status(path);
    return status && !status->is_directory &&
           status->size >= static_cast<std::int64_t>(sysdat2_layout::size) && readable_file(path);
}

}  // namespace

std::string program_directory(std::string_view program_path) {
    std::string dir(directory_part(program_path));
    if (dir.empty()) dir = platform::current_directory();
    if (dir.starts_with('/')) dir = platform::to_dos_path(dir);
    return as_directory(dir);
}

std::string choose_ini_path(std::string_view ini_name, std::string_view home_dir) {
    if (ini_name.empty()) return std::string(home_dir) + std::string(default_ini_name);
    if (!directory_part(ini_name).empty()) return std::string(ini_name);
    if (is_file(ini_name)) return std::string(ini_name);
    return std::string(home_dir) + std::string(ini_name);
}

Settings::Settings(std::string_view program_path, std::string_view ini_name) {
    home_dir_ = program_directory(program_path);
    const std::string path = choose_ini_path(ini_name, home_dir_);
    // Whatever the file turns out to hold, every setting has a value.
    for (const SettingDescriptor& d : setting_table)
        take_value(d, d.default_value);

    if (!ini_.load(path)) {
        // A file that is there but cannot be read (a disk error, no right to
        // read it) is not a missing one: offering to create it anew would
        // put defaults in place of the sysop's configuration.
        if (is_file(path)) {
            std::string shown(path);
            for (char& c : shown)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            fatal_error("Unable to read: %s", shown.c_str());
        }
        status_ = SettingsStatus::ini_missing;
        switch (check_path(checkable_directory(directory_part(path)))) {
            case PathCheck::no_drive:
                status_ = SettingsStatus::ini_drive_missing;
                break;
            case PathCheck::no_directory:
                status_ = SettingsStatus::ini_directory_missing;
                break;
            case PathCheck::ok:
            case PathCheck::not_ready:
                break;
        }
        return;
    }

    ini_.select_section(global_section_name);
    const std::string hint = ini_.value(setting(SettingId::node_main).key).value_or("");
    defaults_and_board(hint);
    read_section(SettingSection::global);

    if (!ini_.select_section(product_section_name)) {
        status_ = SettingsStatus::product_section_missing;
        return;
    }
    read_section(SettingSection::product);
}

void Settings::take_value(const SettingDescriptor& d, std::string_view value) {
    const std::size_t slot = index_of(d.id);
    // "Days Warning = ten" would read as 0, warn every day: a value that is
    // no number is said, and the key's default is used instead.
    if (is_number(d.kind) && !value.empty() &&
        !is_setting_number(value, d.kind == SettingKind::pay_level)) {
        value_problems_.push_back(std::string(d.key) + " = " + std::string(value) +
                                  " is not a number; the default " + std::string(d.default_value) +
                                  " is used.");
        value = d.default_value;
    }
    switch (d.kind) {
        case SettingKind::name:
        case SettingKind::path:
            texts_[slot] = std::string(value);
            break;
        case SettingKind::pay_level:
            pay_level_or_higher_ = !value.empty() && value.back() == '+';
            numbers_[slot] = parse_setting_number(value);
            // The number as written, for the setup field.
            texts_[slot] =
                std::string(value.substr(0, value.size() - (pay_level_or_higher_ ? 1 : 0)));
            stored_or_higher_ = pay_level_or_higher_;
            break;
        case SettingKind::number:
            numbers_[slot] = parse_setting_number(value);
            texts_[slot] = std::string(value);
            break;
    }
}

// Reads the keys of the current section, which is `section`; a key that is
// present overrides the default.
void Settings::read_section(SettingSection section) {
    for (const SettingDescriptor& d : setting_table) {
        if (d.section != section) continue;
        if (const std::optional<std::string> value = ini_.value(d.key)) {
            take_value(d, *value);
            in_file_[index_of(d.id)] = true;
        }
    }
}

void Settings::apply_defaults() {
    defaults_and_board("");
}

void Settings::defaults_and_board(std::string_view node_main_hint) {
    for (const SettingDescriptor& d : setting_table)
        take_value(d, d.default_value);
    in_file_ = {};
    display_dir_.clear();
    mwork_dir_.clear();
    // The board is looked for while it has not been found: at construction,
    // and again when the sysop agrees to a new configuration after one that
    // was missing (or missing its section) was read without the board. Its
    // defaults come from the board all the same.
    if (!bbs_located_ && !locate_bbs(node_main_hint)) return;
    texts_[index_of(SettingId::sysop_name)] = sysop_name_of_system(board_);
    texts_[index_of(SettingId::bbs_name)] = bbs_name_of_system(board_);
    take_bbs_directories();
}

bool Settings::locate_bbs(std::string_view node_main_hint) {
    const std::optional<std::string> found = find_node_file(node_main_hint, home_dir_);
    if (!found) {
        bbs_located_ = false;
        status_ = SettingsStatus::bbs_missing;
        return false;
    }
    BbsPaths& paths = board_.paths;
    paths.set_system_directory(directory_part(*found));
    paths.set_main_path(read_node_main_path(paths.system_directory));
    // An empty main path would put the BBS files in the root of the current
    // drive, where they are not.
    if (paths.main_path.empty() || !is_file(main_path_file(board_, "MWORK", "MCONF.DAT")) ||
        !is_file(main_path_file(board_, "SYSDAT1.DAT"))) {
        bbs_located_ = false;
        status_ = SettingsStatus::bbs_missing;
        return false;
    }
    open_bbs_files(board_);
    bbs_located_ = true;
    status_ = SettingsStatus::loaded;
    return true;
}

void Settings::take_bbs_directories() {
    const std::string& main = board_.paths.main_path;
    if (main.empty()) {
        display_dir_.clear();
        mwork_dir_.clear();
        return;
    }
    display_dir_ = as_directory(join_path(main, "DISPLAY"));
    mwork_dir_ = as_directory(join_path(main, "MWORK"));
}

void Settings::select(SettingSection section) {
    if (ini_.select_section(section_name(section))) return;
    // Only the product section can be missing (the global one is always
    // there), as in a configuration that is being created: the engine has
    // just added it, and the value goes there rather than being dropped; the
    // status still tells that the section was missing.
    status_ = SettingsStatus::product_section_missing;
    ini_.select_section(section_name(section));
}

void Settings::store(SettingId id, std::string_view text) {
    const SettingDescriptor& d = setting(id);
    if (is_number(d.kind)) {
        // A number stored as the file already holds it leaves its line alone:
        // read and written again it could only lose (a number beyond the
        // 16-bit range) or change its spelling.
        if (!in_file_[index_of(id)] || text != texts_[index_of(id)]) {
            store_number(id, parse_setting_number(text));
        } else if (d.kind == SettingKind::pay_level && pay_level_or_higher_ != stored_or_higher_) {
            // Only "and above" changed: the number stays as written.
            select(d.section);
            ini_.set_value(d.key, std::string(text) + (pay_level_or_higher_ ? "+" : ""));
            stored_or_higher_ = pay_level_or_higher_;
        }
        return;
    }
    if (id == SettingId::node_main) {
        store_node_main(text);
        return;
    }
    select(d.section);
    texts_[index_of(id)] = std::string(text);
    ini_.set_value(d.key, text);
}

void Settings::store_number(SettingId id, int number) {
    const SettingDescriptor& d = setting(id);
    select(d.section);
    const std::int16_t value = clamp_to_int16(number);
    numbers_[index_of(id)] = value;
    texts_[index_of(id)] = std::to_string(value);
    in_file_[index_of(id)] = true;
    if (d.kind == SettingKind::pay_level) stored_or_higher_ = pay_level_or_higher_;
    ini_.set_value(d.key, d.kind == SettingKind::pay_level
                              ? format_pay_level(value, pay_level_or_higher_)
                              : std::to_string(value));
}

void Settings::store_node_main(std::string_view path) {
    select(SettingSection::global);
    // A SYSDAT2.DAT too short to hold a record is passed over like a missing
    // one: the setup program saves right after this, and ending the program
    // here would lose everything the sysop has just entered.
    if (!path.empty()) {
        const std::string file = node_file_in(path);
        if (whole_node_file(file)) {
            BbsPaths& paths = board_.paths;
            paths.set_system_directory(directory_part(file));
            paths.set_main_path(read_node_main_path(paths.system_directory));
            take_bbs_directories();
        }
    }
    const std::string& main_path = board_.paths.main_path;
    ini_.set_value(setting(SettingId::node_main).key,
                   main_path.empty() ? path : std::string_view(main_path));
}

std::string Settings::field_text(SettingId id) {
    if (id == SettingId::node_main) return node_main_text();
    if (is_number(setting(id).kind)) {
        // A plain number shows as written: one beyond the 16-bit range is
        // held at its end, and showing that end would show a number nobody
        // wrote.
        const std::string& written = text(id);
        const std::size_t digits = written.starts_with('-') || written.starts_with('+') ? 1 : 0;
        const bool plain = digits < written.size() &&
                           written.find_first_not_of("0123456789", digits) == std::string::npos;
        return plain ? written : std::to_string(number(id));
    }
    return text(id);
}

std::string Settings::node_main_text() {
    if (!board_.paths.main_path.empty()) return board_.paths.main_path;
    ini_.select_section(global_section_name);
    return ini_.value(setting(SettingId::node_main).key).value_or("");
}

bool Settings::open_language_file(platform::TextFile& file) const {
    return !board_.paths.main_path.empty() &&
           is_file(main_path_file(board_, "NWORK", "LANGUAGE.MNU")) &&
           file.open(main_path_file(board_, "NWORK", "LANGUAGE.MNU"),
                     platform::TextFile::Mode::read);
}

std::optional<std::string> Settings::language_name() {
    std::int16_t& language = numbers_[index_of(SettingId::language)];
    std::optional<std::string> name = language_name(language);
    // Without a language file the BBS has only its default language.
    platform::TextFile file;
    if (name && language != 0 && !open_language_file(file)) language = 0;
    return name;
}

std::optional<std::string> Settings::language_name(int language) const {
    const auto cut = [](std::string name) {
        if (name.size() > language_name_limit) name.resize(language_name_limit);
        return name;
    };
    if (language == 0) return "Default";
    platform::TextFile file;
    if (!open_language_file(file)) {
        if (language > 1) return std::nullopt;
        return "Default";
    }
    // Line n names language n; a number below 1 takes the first line. A line
    // counts only once a line feed has ended it: the BBS reads the file the
    // same way, and does not offer a last line that has none.
    const int wanted = language < 1 ? 1 : language;
    std::optional<platform::TextLine> line;
    for (int i = 0; i < wanted; ++i) {
        line = file.read_line(language_line_limit);
        if (!line) return std::nullopt;
    }
    // A piece cut at the read limit is a line of its own when its line goes
    // on; one that the end of the file cut off is not.
    if (!line->ended && !file.read_line(1)) return std::nullopt;
    return cut(std::move(line->text));
}

}  // namespace zelmora
