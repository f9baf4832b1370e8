#include "config/settings.h"

#include <cctype>
#include <optional>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/shared_file.h"
#include "bbs/system_files.h"
#include "bbs/system_records.h"
#include "config/drive_table.h"
#include "config/node_file_search.h"
#include "config/setting_number.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

constexpr std::string_view global_section = "GLOBAL";
constexpr std::string_view product_section = "Zelmora";
constexpr std::string_view default_ini_name = "ZELMORA.INI";

namespace key {
constexpr std::string_view sysop = "Sysop";
constexpr std::string_view system = "System";
constexpr std::string_view pay_level = "Pay Level";
constexpr std::string_view conference = "Automated Message Conference";
constexpr std::string_view node_main = "Node Main";
constexpr std::string_view attachment = "Attachment";
constexpr std::string_view days_warning = "Days Warning";
constexpr std::string_view language = "Language";
constexpr std::string_view logon_ansi = "Logon Ansi";
constexpr std::string_view logon_bbs = "Logon Bbs";
constexpr std::string_view logon_rip = "Logon Rip";
constexpr std::string_view expired_ansi = "Expired Ansi";
constexpr std::string_view expired_bbs = "Expired Bbs";
constexpr std::string_view expired_rip = "Expired Rip";
constexpr std::string_view message = "Message";
}  // namespace key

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
    status_ = 0;
    home_dir_ = program_directory(program_path);
    const std::string path = choose_ini_path(ini_name, home_dir_);

    if (ini_.load(path) != 0) {
        // A file that is there but cannot be read (a disk error, no right to
        // read it) is not a missing one: offering to create it anew would
        // put defaults in place of the sysop's configuration.
        if (is_file(path)) {
            std::string shown(path);
            for (char& c : shown)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            fatal_error("Unable to read: %s", shown.c_str());
        }
        status_ = 1;
        const DriveTable drives;
        switch (drives.check_path(checkable_directory(directory_part(path)))) {
            case path_no_drive:
                status_ = 2;
                break;
            case path_no_directory:
                status_ = 3;
                break;
            default:
                break;
        }
        return;
    }

    ini_.select_section(global_section);
    std::string hint;
    ini_.get_value(key::node_main, hint);
    status_ = 1;
    apply_defaults(hint);
    read_global_keys();

    if (ini_.select_section(product_section) == 0) {
        status_ = 5;
        return;
    }
    read_product_keys();
}

void Settings::read_global_keys() {
    ini_.select_section(global_section);
    ini_.get_value(key::sysop, sysop_name_);
    ini_.get_value(key::system, bbs_name_);
    std::string text;
    if (ini_.get_value(key::pay_level, text)) {
        pay_level_ = parse_setting_number(text);
        pay_level_or_higher_ = (!text.empty() && text.back() == '+') ? 1 : 0;
    }
    if (ini_.get_value(key::conference, text)) conference_ = parse_setting_number(text);
}

void Settings::read_product_keys() {
    std::string text;
    ini_.get_value(key::attachment, attachment_);
    if (ini_.get_value(key::days_warning, text)) days_warning_ = parse_setting_number(text);
    if (ini_.get_value(key::language, text)) language_ = parse_setting_number(text);
    ini_.get_value(key::logon_ansi, logon_ansi_);
    ini_.get_value(key::logon_bbs, logon_bbs_);
    ini_.get_value(key::logon_rip, logon_rip_);
    ini_.get_value(key::expired_ansi, expired_ansi_);
    ini_.get_value(key::expired_bbs, expired_bbs_);
    ini_.get_value(key::expired_rip, expired_rip_);
    ini_.get_value(key::message, message_);
}

void Settings::apply_defaults(std::string_view node_main_hint) {
    pay_level_ = 30;
    pay_level_or_higher_ = 1;
    conference_ = 1;
    language_ = 0;
    days_warning_ = 15;
    for (std::string* text :
         {&attachment_, &display_dir_, &mwork_dir_, &sysop_name_, &bbs_name_, &logon_ansi_,
          &logon_bbs_, &logon_rip_, &expired_ansi_, &expired_bbs_, &expired_rip_, &message_}) {
        text->clear();
    }
    // A configuration that is missing a section may also have been read while
    // the BBS could not be found; its defaults come from the BBS all the
    // same, so the BBS is looked for again then.
    if (status_ == 1 || !bbs_located_) {
        status_ = 0;
        if (locate_bbs(node_main_hint) != 0) return;
    }
    sysop_name_ = sysop_name_of_system(board_);
    bbs_name_ = bbs_name_of_system(board_);
    take_bbs_directories();
}

int Settings::locate_bbs(std::string_view node_main_hint) {
    const std::optional<std::string> found = find_node_file(node_main_hint, home_dir_);
    if (!found) {
        bbs_located_ = false;
        status_ = 4;
        return 4;
    }
    BbsPaths& paths = board_.paths;
    paths.set_system_directory(directory_part(*found));
    paths.set_main_path(read_node_main_path(paths.system_directory));
    // An empty main path would put the BBS files in the root of the current
    // drive, where they are not.
    if (paths.main_path.empty() || !is_file(main_path_file(board_, "MWORK", "MCONF.DAT")) ||
        !is_file(main_path_file(board_, "SYSDAT1.DAT"))) {
        bbs_located_ = false;
        status_ = 4;
        return 4;
    }
    open_bbs_files(board_);
    bbs_located_ = true;
    status_ = 0;
    return 0;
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

void Settings::select_product_section() {
    if (ini_.select_section(product_section) != 0) return;
    // The section is missing, as in a configuration that is being created:
    // the engine has just added it, and the value goes there rather than
    // being dropped; the status still tells that the section was missing.
    status_ = 5;
    ini_.select_section(product_section);
}

void Settings::store_text(std::string& member, std::string_view key, std::string_view text) {
    member = std::string(text);
    ini_.set_value(key, text);
}

void Settings::store_number(std::int16_t& member, std::string_view key, int number) {
    member = clamp_to_int16(number);
    ini_.set_value(key, std::to_string(member));
}

void Settings::set_sysop_name(std::string_view text) {
    ini_.select_section(global_section);
    store_text(sysop_name_, key::sysop, text);
}

void Settings::set_bbs_name(std::string_view text) {
    ini_.select_section(global_section);
    store_text(bbs_name_, key::system, text);
}

void Settings::set_pay_level(int level) {
    ini_.select_section(global_section);
    pay_level_ = clamp_to_int16(level);
    ini_.set_value(key::pay_level, format_pay_level(pay_level_, pay_level_or_higher_ == 1));
}

void Settings::set_conference(int number) {
    ini_.select_section(global_section);
    store_number(conference_, key::conference, number);
}

void Settings::set_node_main(std::string_view path) {
    ini_.select_section(global_section);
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
    ini_.set_value(key::node_main, main_path.empty() ? path : std::string_view(main_path));
}

std::string Settings::node_main_text() {
    if (!board_.paths.main_path.empty()) return board_.paths.main_path;
    std::string hint;
    ini_.select_section(global_section);
    ini_.get_value(key::node_main, hint);
    return hint;
}

void Settings::set_attachment(std::string_view text) {
    select_product_section();
    store_text(attachment_, key::attachment, text);
}

void Settings::set_days_warning(int days) {
    select_product_section();
    store_number(days_warning_, key::days_warning, days);
}

void Settings::set_language(int number) {
    select_product_section();
    store_number(language_, key::language, number);
}

void Settings::set_logon_ansi(std::string_view text) {
    select_product_section();
    store_text(logon_ansi_, key::logon_ansi, text);
}

void Settings::set_logon_bbs(std::string_view text) {
    select_product_section();
    store_text(logon_bbs_, key::logon_bbs, text);
}

void Settings::set_logon_rip(std::string_view text) {
    select_product_section();
    store_text(logon_rip_, key::logon_rip, text);
}

void Settings::set_expired_ansi(std::string_view text) {
    select_product_section();
    store_text(expired_ansi_, key::expired_ansi, text);
}

void Settings::set_expired_bbs(std::string_view text) {
    select_product_section();
    store_text(expired_bbs_, key::expired_bbs, text);
}

void Settings::set_expired_rip(std::string_view text) {
    select_product_section();
    store_text(expired_rip_, key::expired_rip, text);
}

void Settings::set_message(std::string_view text) {
    select_product_section();
    store_text(message_, key::message, text);
}

bool Settings::open_language_file(platform::TextFile& file) const {
    return !board_.paths.main_path.empty() &&
           is_file(main_path_file(board_, "NWORK", "LANGUAGE.MNU")) &&
           file.open(main_path_file(board_, "NWORK", "LANGUAGE.MNU"),
                     platform::TextFile::Mode::read);
}

int Settings::language_name(std::string& name, std::size_t max) {
    const int result = language_name(language_, name, max);
    // Without a language file the BBS has only its default language.
    platform::TextFile file;
    if (result == 0 && language_ != 0 && !open_language_file(file)) language_ = 0;
    return result;
}

int Settings::language_name(int language, std::string& name, std::size_t max) const {
    name = std::string("Invalid Language").substr(0, max);
    if (language == 0) {
        name = std::string("Default").substr(0, max);
        return 0;
    }
    platform::TextFile file;
    if (!open_language_file(file)) {
        if (language > 1) return 2;
        name = std::string("Default").substr(0, max);
        return 0;
    }
    // Line n names language n; a number below 1 takes the first line. A line
    // counts only once a line feed has ended it: the BBS reads the file the
    // same way, and does not offer a last line that has none.
    const int wanted = language < 1 ? 1 : language;
    std::optional<platform::TextLine> line;
    for (int i = 0; i < wanted; ++i) {
        line = file.read_line(language_line_limit);
        if (!line) return 3;
    }
    // A piece cut at the read limit is a line of its own when its line goes
    // on; one that the end of the file cut off is not.
    if (!line->ended && !file.read_line(1)) return 3;
    name = line->text.substr(0, max);
    return 0;
}

}  // namespace zelmora
