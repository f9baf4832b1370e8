#pragma once
// The program's configuration for one invocation: the sysop's choices kept
// in the INI file, and the places of the BBS found by reading the BBS's own
// system files (kept in its Board, with the BBS files it opens).
//
// Construction loads everything and leaves the outcome in status():
//   0  the INI file was read and the BBS was located
//   1  the INI file cannot be opened (it is missing)
//   2  ... and the drive of its directory does not exist
//   3  ... and its directory does not exist
//   4  SYSDAT2.DAT was not found, or its main path lacks MWORK\MCONF.DAT or
//      SYSDAT1.DAT
//   5  the INI file has no "Zelmora" section (also set by a product setter
//      that finds none; the section is then added in memory)
// The entry routine turns these into questions and messages; it is also the
// one to install the boxed fatal-error report once a Settings exists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/data_files.h"
#include "config/ini_file.h"

namespace zelmora {

namespace platform {
class TextFile;
}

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

    std::int16_t status() const { return status_; }

    // Every setting back to its default; locates the BBS first when the INI
    // file was missing (status 1) or the BBS has not been found yet, then
    // takes the names and directories from the BBS.
    void apply_defaults(std::string_view node_main_hint);

    // Looks for SYSDAT2.DAT (the hint, the program's directory, the current
    // directory and the PATH, then C:\TRIBBS\SYSDAT2.DAT), reads the main
    // path from it and opens the BBS data files. 0 when found, else 4; the
    // result is also the new status.
    int locate_bbs(std::string_view node_main_hint);

    // The setters store the member and its INI key (an empty text removes
    // the key). A product setter that finds no "Zelmora" section adds it,
    // stores the value there and sets status 5.
    void set_sysop_name(std::string_view text);
    void set_bbs_name(std::string_view text);
    void set_pay_level(int level);
    void set_conference(int number);
    // Takes the main path from SYSDAT2.DAT in `path` when there is a whole
    // one there; "Node Main" then holds the main path in force.
    // While no SYSDAT2.DAT has been found at all, "Node Main" keeps `path`
    // as given, so that a save does not wipe the only clue to the board.
    void set_node_main(std::string_view path);
    // What the setup program's Node 1 Main Path field starts with: the main
    // path of the BBS, or, while none has been found, the file's "Node Main".
    std::string node_main_text();
    void set_attachment(std::string_view text);
    void set_days_warning(int days);
    void set_language(int number);
    void set_logon_ansi(std::string_view text);
    void set_logon_bbs(std::string_view text);
    void set_logon_rip(std::string_view text);
    void set_expired_ansi(std::string_view text);
    void set_expired_bbs(std::string_view text);
    void set_expired_rip(std::string_view text);
    void set_message(std::string_view text);
    // The "and above" flag alone; set_pay_level writes it to the file.
    void set_pay_level_or_higher(bool or_higher) { pay_level_or_higher_ = or_higher ? 1 : 0; }

    // The name of the configured language, cut to `max` characters: 0 with
    // the name (or "Default" for language 0, and for language 1 when the BBS
    // has no NWORK\LANGUAGE.MNU, which also sets the language to 0); 2 when
    // there is no such file for a language above 1; 3 when the file has too
    // few lines. `name` holds "Invalid Language" after 2 and 3.
    int language_name(std::string& name, std::size_t max);
    // The same for language `language`, leaving the settings as they are.
    int language_name(int language, std::string& name, std::size_t max) const;

    std::int16_t pay_level() const { return pay_level_; }
    std::int16_t pay_level_or_higher() const { return pay_level_or_higher_; }
    std::int16_t days_warning() const { return days_warning_; }
    std::int16_t conference() const { return conference_; }
    std::int16_t language() const { return language_; }
    const std::string& attachment() const { return attachment_; }
    const std::string& display_dir() const { return display_dir_; }
    const std::string& mwork_dir() const { return mwork_dir_; }
    const std::string& home_dir() const { return home_dir_; }
    const std::string& sysop_name() const { return sysop_name_; }
    const std::string& bbs_name() const { return bbs_name_; }
    const std::string& logon_ansi() const { return logon_ansi_; }
    const std::string& logon_bbs() const { return logon_bbs_; }
    const std::string& logon_rip() const { return logon_rip_; }
    const std::string& expired_ansi() const { return expired_ansi_; }
    const std::string& expired_bbs() const { return expired_bbs_; }
    const std::string& expired_rip() const { return expired_rip_; }
    const std::string& message() const { return message_; }

    // The configuration file; its path() is the full path chosen at
    // construction, and the setup program saves through it.
    IniFile& ini() { return ini_; }
    const IniFile& ini() const { return ini_; }

    // The BBS as located, with its files open once it was found.
    Board& board() { return board_; }
    const Board& board() const { return board_; }

  private:
    bool open_language_file(platform::TextFile& file) const;
    void read_global_keys();
    void read_product_keys();
    void take_bbs_directories();
    void select_product_section();
    void store_text(std::string& member, std::string_view key, std::string_view text);
    void store_number(std::int16_t& member, std::string_view key, int number);

    std::int16_t status_ = 0;
    bool bbs_located_ = false;
    Board board_;
    IniFile ini_;

    std::int16_t pay_level_ = 30;
    std::int16_t pay_level_or_higher_ = 1;
    std::int16_t days_warning_ = 15;
    std::int16_t conference_ = 1;
    std::int16_t language_ = 0;

    std::string attachment_;
    std::string display_dir_;
    std::string mwork_dir_;
    std::string home_dir_;
    std::string sysop_name_;
    std::string bbs_name_;
    std::string logon_ansi_;
    std::string logon_bbs_;
    std::string logon_rip_;
    std::string expired_ansi_;
    std::string expired_bbs_;
    std::string expired_rip_;
    std::string message_;
};

// The program's directory for a program path, in DOS form where the drive
// map covers it, ending in a separator.
std::string program_directory(std::string_view program_path);

// The configuration file a command-line name stands for (see the Settings
// constructor).
std::string choose_ini_path(std::string_view ini_name, std::string_view home_dir);

}  // namespace zelmora
