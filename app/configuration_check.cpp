/*
 * Walks through a run's preparations without starting it: the configuration is read and scanned,
 * the board is searched for with its Node Main, and the settings in force are worked out from
 * both. The later checks take those values and the board's findings and add lines to one report. A
 * failed step adds a problem and the walk goes on, with defaults where nothing could be read, so a
 * single check can list several independent reasons. The report's reasons then decide the exit
 * code.
 */
#include "app/configuration_check.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/board_check.h"
#include "app/check_report.h"
#include "app/night_check.h"
#include "app/program_switches.h"
#include "config/ini_scan.h"
#include "config/path_reasons.h"
#include "config/setting_number.h"
#include "config/setting_table.h"
#include "config/settings.h"
#include "platform/binary_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/path_probe.h"
#include "run/transaction_log.h"

namespace zelmora {

namespace {

using platform::EntryKind;

// A setting's value in force and where it came from.
struct SettingValue {
    // Number and pay level settings are held here as parsed and written out again, not as typed,
    // so that the report shows what the number reader made of them.
    std::string text;
    std::string origin;
    // Tells an unset setting from one left empty on purpose: an empty text with this flag is shown
    // as "is not set", without it as "is empty" with its origin.
    bool fixed_default = false;  // the table's own default, not one from the board
};

using SettingValues = std::array<SettingValue, setting_count>;

void check_drive_map(CheckReport& report) {
    constexpr std::string_view label = "Drive map";
    for (const std::string& line : drive_map_lines())
        report.item(label, line);
    // With either of these a run refuses to start; the rest of the check
    // goes on with the drives that could be read.
    if (const std::optional<std::string> error = platform::drive_map_error())
        report.problem(label, *error);
    if (const std::optional<std::string> error = platform::missing_drive_root_error())
        report.problem(label, *error);
}

std::optional<std::string> read_whole(std::string_view path) {
    platform::BinaryFile file;
    if (!file.open(path, "rb")) return std::nullopt;
    const std::int64_t length = file.length();
    // A failed length must be caught before the cast below, which would turn a negative number
    // into an enormous size.
    if (length < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    // A short read is a failure, so a configuration cut off in the middle is not scanned as if it
    // were the whole file.
    if (file.read_at(text.data(), text.size(), 0) != text.size()) return std::nullopt;
    return text;
}

// Returns the text, or nothing once the reason is in the report. The caller need not report a
// failure again and goes on with an empty scan.
std::optional<std::string> read_configuration(const std::string& path, CheckReport& report) {
    constexpr std::string_view label = "Configuration file";
    const platform::PathProbe probe = platform::probe_path(path);
    const std::string shown = shown_path(shown_ini_path(path), probe);
    if (probe.kind == EntryKind::file) {
        if (std::optional<std::string> text = read_whole(path)) {
            report.item(label, shown + ": " + found_there(path, probe) + ", read");
            return text;
        }
        report.problem(label, "the configuration file " + shown + " cannot be read to its end");
        return std::nullopt;
    }
    std::string reason = "the configuration file " + shown + " is " + found_there(path, probe);
    if (probe.kind == EntryKind::directory) reason += ", not a file";
    if (probe.kind == EntryKind::missing) {
        reason += "; a run would offer to create a new one";
        if (const std::optional<std::string> why = drive_map_hint(path)) reason += "; " + *why;
    }
    report.problem(label, reason);
    return std::nullopt;
}

// Gives each setting in the table one value, by rank: the configuration file first, then the
// board's own name or sysop for those two settings, then the table's default. Overrides from the
// command line come last and replace whatever was chosen. The board must have been checked before
// this, or the two names fall back to the table.
SettingValues setting_values(const IniScan& scan, const BoardFindings& board,
                             const ProgramSwitches& switches) {
    SettingValues values;
    for (const SettingDescriptor& d : setting_table) {
        SettingValue& v = values[index_of(d.id)];
        // The file wins by having a source for the setting, not by the content of its value: an
        // empty value from the file stays empty and does not bring the default back.
        if (const std::optional<SettingSource>& source = scan.sources[index_of(d.id)]) {
            v = {source->value, "from the file, line " + std::to_string(source->line)};
        } else if (d.id == SettingId::bbs_name && board.found) {
            v = {board.bbs_name, "the default, " + std::string(d.default_note)};
        } else if (d.id == SettingId::sysop_name && board.found) {
            v = {board.sysop_name, "the default, " + std::string(d.default_note)};
        } else {
            v = {std::string(d.default_value), "the default", true};
        }
        if (d.kind == SettingKind::pay_level) {
            // The plus sign is taken from the text as written, because the parsed number cannot
            // carry it and `v.text` is replaced on the next line.
            const bool or_higher = !v.text.empty() && v.text.back() == '+';
            v.text = format_pay_level(parse_setting_number(v.text), or_higher);
        } else if (d.kind == SettingKind::number) {
            v.text = std::to_string(parse_setting_number(v.text));
        }
    }
    // The run's overrides, read as the run reads them: the C library's
    // number, and for the conference 0 unless a digit comes first.
    const auto override_with = [&values](SettingId id, const Switch& given, bool digit_first) {
        // strtol needs a terminated string, which this copy provides.
        const std::string text(given.value());
        const bool digit = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
        // The two switches differ when no digit leads. For "-3" the conference becomes 0 while the
        // language becomes -3; for "12x" both become 12, since strtol stops at the x.
        const long number = digit || !digit_first ? std::strtol(text.c_str(), nullptr, 10) : 0;
        // The whole entry is replaced, origin included, and `fixed_default` falls back to false,
        // so an override is not reported as a default.
        values[index_of(id)] = {std::to_string(clamp_to_int16(number)),
                                "from the command line, -" + std::string(1, given.letter()) + text};
    };
    if (const Switch* conference = switches.conference_switch())
        override_with(SettingId::conference, *conference, true);
    if (switches.language.present()) override_with(SettingId::language, switches.language, false);
    return values;
}

void report_settings(const SettingValues& values, CheckReport& report) {
    for (const SettingDescriptor& d : setting_table) {
        const SettingValue& v = values[index_of(d.id)];
        std::string text = "[" + std::string(section_name(d.section)) + "] " + std::string(d.key);
        if (v.text.empty() && v.fixed_default)
            text += " is not set";
        else
            text += (v.text.empty() ? " is empty, " : " = " + v.text + ", ") + v.origin;
        report.item("Setting", text);
    }
}

// Sorts the path settings for the reports: these name templates, Node Main is a directory, and
// report_paths treats the remaining paths as attachments. A new template setting must be added
// here, or its missing file would be described as an attachment.
bool is_template(SettingId id) {
    switch (id) {
        case SettingId::logon_ansi:
        case SettingId::logon_bbs:
        case SettingId::logon_rip:
        case SettingId::expired_ansi:
        case SettingId::expired_bbs:
        case SettingId::expired_rip:
        case SettingId::message:
            return true;
        default:
            return false;
    }
}

// Probes each path setting that has a value; an empty one is skipped, since nothing was asked for
// and nothing can be missing. Node Main has to be a directory and the others a file, and finding
// the other kind counts as wrong although something is there.
void report_paths(const SettingValues& values, CheckReport& report) {
    for (const SettingDescriptor& d : setting_table) {
        const std::string& path = values[index_of(d.id)].text;
        if (d.kind != SettingKind::path || path.empty()) continue;
        const platform::PathProbe probe = platform::probe_path(path);
        const std::string label = "Path " + std::string(d.key);
        const std::string shown = shown_path(path, probe);
        const std::string found = found_there(path, probe);
        const bool wants_directory = d.id == SettingId::node_main;
        const bool right_kind =
            probe.kind == (wants_directory ? EntryKind::directory : EntryKind::file);
        if (right_kind) {
            report.item(label, shown + ": " + found);
            continue;
        }
        std::string what = found;
        if (probe.kind == EntryKind::directory) what += ", not a file";
        if (probe.kind == EntryKind::file) what += ", not a directory";
        if (probe.kind == EntryKind::missing)
            if (const std::optional<std::string> why = drive_map_hint(path)) what += "; " + *why;
        // The weight depends on the setting: a wrong Node Main is only an item, while a wrong
        // template or attachment is a problem that makes the check fail.
        if (wants_directory) {
            // Only a hint where the board is looked for first; the search
            // goes on, and whether the board was found is said below.
            report.item(label, shown + " is " + what);
        } else if (is_template(d.id)) {
            report.problem(label,
                           "the " + std::string(d.key) + " template " + shown + " is " + what);
        } else {
            report.problem(label, "the attachment " + shown + " is " + what +
                                      "; the e-mails would go out without it");
        }
    }
}

// The e-mail template is left out because it goes into messages, not into DISPLAY. One bulletin
// template with a value is enough, whether or not its file exists.
bool writes_bulletins(const SettingValues& values) {
    for (const SettingDescriptor& d : setting_table)
        if (is_template(d.id) && d.id != SettingId::message && !values[index_of(d.id)].text.empty())
            return true;
    return false;
}

// Needs the values after overrides, so that a conference given on the command line is the one
// checked. Valid numbers run from 1 to the record count of MCONF.DAT.
void check_conference(const SettingValues& values, const BoardFindings& board,
                      CheckReport& report) {
    constexpr std::string_view label = "Conference";
    const std::string& number = values[index_of(SettingId::conference)].text;
    if (!board.found) {
        report.item(label, number + "; not checked, since the board was not found");
        return;
    }
    const std::string range =
        board.conference_count == 0 ? "the board has no conferences (MWORK\\MCONF.DAT is empty)"
        : board.conference_count == 1
            ? "the board has conference 1 only"
            : "the board has conferences 1 to " + std::to_string(board.conference_count);
    const int conference = parse_setting_number(number);
    // Tested before the range: without an e-mail template a number such as 99 on a board of 5
    // conferences is only an item, because no message would be posted there.
    if (values[index_of(SettingId::message)].text.empty())
        report.item(label,
                    number + "; not used, since no e-mail template (Message) is set; " + range);
    else if (conference >= 1 && conference <= board.conference_count)
        report.item(label, number + "; " + range);
    else
        report.problem(label, "conference " + number + " does not exist: " + range);
}

void check_language(const SettingValues& values, const BoardFindings& board, CheckReport& report) {
    constexpr std::string_view label = "Language";
    const std::string& number = values[index_of(SettingId::language)].text;
    const int language = parse_setting_number(number);
    if (!board.found) {
        report.item(label, number + "; not checked, since the board was not found");
        return;
    }
    // Without NWORK\LANGUAGE.MNU the board knows its default language
    // alone, which 1 names too.
    const int highest = board.language_count.value_or(1);
    const std::string range = board.language_count
                                  ? "NWORK\\LANGUAGE.MNU offers languages 0 to " +
                                        std::to_string(highest) + " (0 is the default language)"
                                  : "the board has no NWORK\\LANGUAGE.MNU, so only 0 and 1, "
                                    "both the default language";
    if (language == 0 || (language <= highest && (language > 0 || highest >= 1)))
        report.item(label, number + "; " + range);
    else
        report.problem(label, "language " + number + " does not exist: " + range);
}

// Checks that the transaction log could be written, without creating it. Its name is derived from
// the configuration path, so another configuration may mean another log in the same directory.
void check_log_directory(const std::string& home_dir, const std::string& ini_path,
                         CheckReport& report) {
    constexpr std::string_view label = "Write access to the log's directory";
    const std::string log = created_path(home_dir, log_file_name(ini_path));
    const platform::PathProbe probe = platform::probe_path(home_dir);
    const std::string shown = shown_path(home_dir, probe);
    if (probe.kind != EntryKind::directory) {
        report.problem(label,
                       "the program's directory " + shown + " is " + found_there(home_dir, probe));
        return;
    }
    const platform::PathProbe log_probe = platform::probe_path(log);
    // An existing log is asked about itself, since a file can refuse writing inside a writable
    // directory. When there is none, the directory is what has to allow its creation.
    const std::string& target = log_probe.kind == EntryKind::file ? log : home_dir;
    if (const std::optional<int> refusal = platform::write_refusal(target)) {
        report.problem(label, "the transaction log " + shown_path(log, log_probe) +
                                  " cannot be written by this user (" + std::strerror(*refusal) +
                                  ")");
        return;
    }
    report.item(label, shown + ": writable, the log is " + shown_path(log, log_probe));
}

void report_oddities(const IniScan& scan, const std::string& ini_path, CheckReport& report) {
    for (const IniOddity& odd : scan.oddities) {
        const std::string where = odd.line == 0 ? "" : "line " + std::to_string(odd.line) + ": ";
        // The reason repeated at the end also names the configuration file, because the label
        // "File" does not go with it there.
        if (odd.fails)
            report.problem("File", where + odd.text,
                           shown_ini_path(ini_path) + " " + where + odd.text);
        else
            report.item("File", where + odd.text);
    }
}

}  // namespace

// The order of the calls matters in two places: the scan must precede the board search, which
// needs Node Main, and the board search must precede setting_values, which needs the board's
// names. The other calls mainly set the order of the printed lines.
int run_configuration_check(const ProgramSwitches& switches, std::FILE* out) {
    CheckReport report;
    const std::string home_dir = program_directory(platform::program_path());
    const std::string ini_path = choose_ini_path(switches.configuration_path(), home_dir);
    const std::optional<std::string> text = read_configuration(ini_path, report);
    check_drive_map(report);

    // A configuration that could not be read becomes an empty scan, so the board, the drives and
    // the log are still checked, with default settings.
    const IniScan scan = text ? scan_ini_text(*text) : IniScan{};
    // Only text that was read can lack the section; an unreadable file already has its own reason
    // and should not get a second one.
    if (text && !scan.product_section) {
        report.problem("Configuration file",
                       "the configuration file has no [" + std::string(product_section_name) +
                           "] section; a run would offer to create a new configuration");
    }
    const std::optional<SettingSource>& hint = scan.sources[index_of(SettingId::node_main)];

    // The board is searched before the settings are known, but its lines belong after them. They
    // wait in a report of their own until the settings and paths have been added.
    CheckReport board_report;
    const BoardFindings board = check_board(hint ? hint->value : "", home_dir, board_report);
    const SettingValues values = setting_values(scan, board, switches);

    report_settings(values, report);
    report_paths(values, report);
    report.append(board_report);
    check_conference(values, board, report);
    check_language(values, board, report);
    // Without a found board the main path may be empty, and the directory and lock questions would
    // be put to the wrong place.
    if (board.found) check_board_access(board, writes_bulletins(values), report);
    check_log_directory(home_dir, ini_path, report);
    CalendarDate today;
    today.set_to_today();
    check_night(home_dir, ini_path, board, switches, today, report);
    report_oddities(scan, ini_path, report);
    return report.print(out);
}

}  // namespace zelmora
