#pragma once
// The program's configuration for one invocation: the sysop's choices kept
// in the INI file (the settings of config/setting_table.h), and the places
// of the BBS found by reading the BBS's own system files (kept in its Board,
// with the BBS files it opens).
//
// Construction loads everything and leaves the outcome in status(). The
// entry routine turns it into questions and messages; it is also the one to
// install the boxed fatal-error report once a Settings exists.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/data_files.h"
#include "config/ini_file.h"
#include "config/setting_table.h"

namespace zelmora {

namespace platform {
class TextFile;
}

enum class SettingsStatus : std::uint8_t {
    loaded,                  // the INI file was read and the BBS was located
    ini_missing,             // the INI file cannot be opened
    ini_drive_missing,       // ... and the drive of its directory does not exist
    ini_directory_missing,   // ... and its directory does not exist
    bbs_missing,             // SYSDAT2.DAT was not found, or its main path lacks
                             // MWORK\MCONF.DAT or SYSDAT1.DAT
    product_section_missing  // the INI file has no "Zelmora" section (also set
                             // by storing a product setting while there is
                             // none; the section is then added in memory)
};

class Settings {
  public:
    // `program_path` is the host or DOS path of the running program (the
    // entry routine passes platform::program_path()); `ini_name` is the
    // configuration path from the command line, or empty for ZELMORA.INI
    // in the program's directory. A bare file name is taken from the current
    // directory when it exists there, else from the program's directory.
    Settings(std::string_view program_path, std::string_view ini_name);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    SettingsStatus status() const { return status_; }

    // Every setting back to its default; locates the BBS first when the INI
    // file was missing or the BBS has not been found yet, then takes the
    // names and directories from the BBS.
    void apply_defaults();

    // Looks for SYSDAT2.DAT (the hint, the program's directory, the current
    // directory and the PATH, then C:\TRIBBS\SYSDAT2.DAT), reads the main
    // path from it and opens the BBS data files. Whether the BBS was found;
    // the status becomes loaded or bbs_missing accordingly.
    bool locate_bbs(std::string_view node_main_hint);

    // Stores a setting as its setup field holds it: a number is read as
    // parse_setting_number reads it (a number as the file already spells it,
    // with the same "and above", leaves its line as it is), a text is taken
    // as given (an empty one removes the key). A product setting while the file has no "Zelmora"
    // section adds the section, stores the value there and sets the status
    // product_section_missing.
    //
    // Node Main takes the main path from SYSDAT2.DAT in the given directory
    // when there is a whole one there; the key then holds the main path in
    // force. While no SYSDAT2.DAT has been found at all, it keeps the path
    // as given, so that a save does not wipe the only clue to the board.
    void store(SettingId id, std::string_view text);
    // The setting as its setup field starts: numbers as the file writes
    // them when they are plain decimal numbers, else in decimal (the pay
    // level without its '+'), Node Main as node_main_text().
    std::string field_text(SettingId id);

    // The run's overrides from the command line, and the test screen's
    // trial of a language number.
    void set_days_warning(int days) { store_number(SettingId::days_warning, days); }
    void set_language(int number) { store_number(SettingId::language, number); }
    void set_conference(int number) { store_number(SettingId::conference, number); }
    // The "and above" flag alone; storing the pay level writes it to the file.
    void set_pay_level_or_higher(bool or_higher) { pay_level_or_higher_ = or_higher; }

    // What the setup program's Node 1 Main Path field starts with: the main
    // path of the BBS, or, while none has been found, the file's "Node Main".
    std::string node_main_text();

    // The name of the configured language, cut to 80 characters: "Default"
    // for language 0, and for language 1 when the BBS has no
    // NWORK\LANGUAGE.MNU (which also sets the language to 0). Nothing when
    // there is no such file for a language above 1, or when the file has too
    // few lines.
    std::optional<std::string> language_name();
    // The same for language `language`, leaving the settings as they are.
    std::optional<std::string> language_name(int language) const;

    std::int16_t pay_level() const { return number(SettingId::pay_level); }
    bool pay_level_or_higher() const { return pay_level_or_higher_; }
    std::int16_t days_warning() const { return number(SettingId::days_warning); }
    std::int16_t conference() const { return number(SettingId::conference); }
    std::int16_t language() const { return number(SettingId::language); }
    const std::string& attachment() const { return text(SettingId::attachment); }
    const std::string& display_dir() const { return display_dir_; }
    const std::string& mwork_dir() const { return mwork_dir_; }
    const std::string& home_dir() const { return home_dir_; }
    const std::string& sysop_name() const { return text(SettingId::sysop_name); }
    const std::string& bbs_name() const { return text(SettingId::bbs_name); }
    const std::string& logon_ansi() const { return text(SettingId::logon_ansi); }
    const std::string& logon_bbs() const { return text(SettingId::logon_bbs); }
    const std::string& logon_rip() const { return text(SettingId::logon_rip); }
    const std::string& expired_ansi() const { return text(SettingId::expired_ansi); }
    const std::string& expired_bbs() const { return text(SettingId::expired_bbs); }
    const std::string& expired_rip() const { return text(SettingId::expired_rip); }
    const std::string& message() const { return text(SettingId::message); }

    // The configuration file; its path() is the full path chosen at
    // construction, and the setup program saves through it.
    IniFile& ini() { return ini_; }
    const IniFile& ini() const { return ini_; }

    // The BBS as located, with its files open once it was found.
    Board& board() { return board_; }
    const Board& board() const { return board_; }

    // Number settings whose value in the file is not a number, one line
    // each with the key, the value and the default used instead.
    const std::vector<std::string>& value_problems() const { return value_problems_; }

  private:
    bool open_language_file(platform::TextFile& file) const;
    void defaults_and_board(std::string_view node_main_hint);
    void take_value(const SettingDescriptor& d, std::string_view value);
    void read_section(SettingSection section);
    void take_bbs_directories();
    void select(SettingSection section);
    void store_number(SettingId id, int number);
    void store_node_main(std::string_view path);

    const std::string& text(SettingId id) const { return texts_[index_of(id)]; }
    std::int16_t number(SettingId id) const { return numbers_[index_of(id)]; }

    SettingsStatus status_ = SettingsStatus::loaded;
    bool bbs_located_ = false;
    Board board_;
    IniFile ini_;

    // Each setting in the slot of its id: the texts of the text settings,
    // the values of the number settings.
    std::array<std::string, setting_count> texts_;
    std::array<std::int16_t, setting_count> numbers_{};
    std::vector<std::string> value_problems_;
    bool pay_level_or_higher_ = true;
    // A number setting's text slot holds it as the file spells it (the pay
    // level without its '+'), while in_file_ says the file has the key; with
    // the "and above" the file holds, they let a number stored unchanged
    // keep its line.
    std::array<bool, setting_count> in_file_{};
    bool stored_or_higher_ = true;

    std::string display_dir_;
    std::string mwork_dir_;
    std::string home_dir_;
};

// The program's directory for a program path, in DOS form where the drive
// map covers it, ending in a separator.
std::string program_directory(std::string_view program_path);

// The configuration file a command-line name stands for (see the Settings
// constructor).
std::string choose_ini_path(std::string_view ini_name, std::string_view home_dir);

}  // namespace zelmora
