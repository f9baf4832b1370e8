/*
 * Judges the texts of the setup fields and puts each verdict into words. The file and directory
 * checks take the verdict from path_exists() and file_status(), while a separate path probe
 * supplies the wording through found_at(). check_data_files() has the settings locate the board
 * again, with fatal errors turned into an exception for the length of that call. The language
 * check then reads the board's paths from the settings, and the conference check is handed a count
 * by its caller, so both depend on the data file check having run first if they are to reflect the
 * path on the screen.
 */
#include "setup/test_screen_checks.h"

#include <optional>
#include <string>
#include <utility>

#include "bbs/shared_file.h"
#include "config/node_file_search.h"
#include "config/path_reasons.h"
#include "config/setting_number.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "platform/path_probe.h"
#include "ui/error_boxes.h"

namespace zelmora {

namespace {

using platform::EntryKind;

// The language field holds two digits: no higher language can be chosen.
constexpr int highest_language = 99;

// Thrown past the BBS code when a data file that should be there is not:
// a test of the sysop's paths must not end the setup program with his
// edits unsaved.
struct DataFileCheckFailed {
    // Holds its own copy of the text, so it does not depend on how long the handler's pointer
    // stays good.
    std::string message;
};

// Does not return to the code that reported the error. It may be in force only where
// DataFileCheckFailed is caught further up, as in check_data_files().
void report_and_fail(const char* message) {
    show_fatal_error_box(message);
    throw DataFileCheckFailed{message};
}

// The report in force while the BBS is located again, and the one before
// it put back afterwards.
class FailInsteadOfEnding {
  public:
    FailInsteadOfEnding() : before_(platform::fatal_error_handler()) {
        platform::set_fatal_error_handler(report_and_fail);
    }
    // Runs on a normal return and also while the exception unwinds, so the earlier handler comes
    // back either way.
    ~FailInsteadOfEnding() { platform::set_fatal_error_handler(before_); }
    FailInsteadOfEnding(const FailInsteadOfEnding&) = delete;
    FailInsteadOfEnding& operator=(const FailInsteadOfEnding&) = delete;

  private:
    platform::FatalErrorHandler before_;
};

// "C:\TRIBBS (/srv/bbs/c/TRIBBS): a directory", or for something that is
// not what was wanted "C:\TRIBBS (/TRIBBS) is missing (...)" with the drive
// map that would find it.
std::string found_at(std::string_view path, const platform::PathProbe& probe, bool as_wanted) {
    if (as_wanted) return shown_path(path, probe) + ": " + found_there(path, probe);
    // The drive map is brought in only for a missing entry; a file found where a directory was
    // wanted, or the reverse, was reached, so the map is not in question.
    std::string text = shown_path(path, probe) + " is " + found_there(path, probe);
    if (probe.kind == EntryKind::missing)
        if (const std::optional<std::string> why = drive_map_hint(path)) text += "; " + *why;
    return text;
}

// An empty result means that no main path is known, which check_language() reports as the board
// not being found.
std::string language_menu(const Settings& settings) {
    const std::string& main = settings.board().paths.main_path;
    return main.empty() ? std::string() : join_path(join_path(main, "NWORK"), "LANGUAGE.MNU");
}

// Why the BBS was not located from this node main path, step by step as
// the settings look for it.
std::string not_located(const Settings& settings, std::string_view node_main_path) {
    // Repeats the search for the node file to learn which step failed. Call it straight after
    // locate_bbs() fails, because the main path read below is the one that call left in the
    // settings.
    const std::optional<std::string> node = find_node_file(node_main_path, settings.home_dir());
    if (!node) {
        const std::string expected = node_file_in(node_main_path);
        return "no SYSDAT2.DAT in the Node 1 Main Path, the program's directory, the current "
               "directory or the PATH, nor at " +
               std::string(default_node_file) + ": " +
               found_at(expected, platform::probe_path(expected), false);
    }
    const platform::PathProbe node_probe = platform::probe_path(*node);
    const std::string& main = settings.board().paths.main_path;
    if (main.empty()) return shown_path(*node, node_probe) + " names no main path";
    // The first of the two that is not a file ends the search, so a missing SYSDAT1.DAT is named
    // even when MCONF.DAT is missing too.
    for (const std::string& path :
         {join_path(main, "SYSDAT1.DAT"), join_path(join_path(main, "MWORK"), "MCONF.DAT")}) {
        const platform::PathProbe probe = platform::probe_path(path);
        if (probe.kind != EntryKind::file) {
            return "the main path " + main + " that " + shown_path(*node, node_probe) +
                   " names lacks a data file: " + found_at(path, probe, false);
        }
    }
    // Both files are there, so what remains is that they could not be opened.
    return "the board's data files at " + main + " do not open";
}

}  // namespace

std::string_view check_result_markup(CheckResult result) {
    switch (result) {
        case CheckResult::pass:
            return "@$A@Pass@$$@";
        case CheckResult::fail:
            return "@$C@Fail@$$@";
        case CheckResult::not_applicable:
            break;
    }
    // Placed after the switch so that every path returns a text, even for a value outside the
    // enum.
    return "@$E@N@$F@/@$E@A@$$@";
}

CheckOutcome check_file(std::string_view text) {
    if (text.empty())
        return {CheckResult::not_applicable, "the field is empty, so there is nothing to test"};
    const platform::PathProbe probe = platform::probe_path(text);
    CheckResult result = CheckResult::pass;
    if (!platform::path_exists(text)) {
        result = CheckResult::fail;
    } else {
        // Only a status that was read and says directory turns the pass into a fail; an existing
        // name with no readable status still passes.
        const std::optional<platform::FileStatus> status = platform::file_status(text);
        if (status && status->is_directory) result = CheckResult::fail;
    }
    std::string reason = found_at(text, probe, probe.kind == EntryKind::file);
    if (probe.kind == EntryKind::directory) reason += ", not a file";
    return {result, std::move(reason)};
}

CheckOutcome check_directory(std::string_view text) {
    std::string directory(text);
    // One closing separator goes, so that C:\TRIBBS\ is tested as C:\TRIBBS;
    // a lone "/" is the host's root and stays.
    if (directory.size() > 1 && platform::is_path_separator(directory.back())) directory.pop_back();
    // A single separator was kept above, so only an empty field arrives here empty.
    if (directory.empty()) return {CheckResult::fail, "the field is empty: a directory is needed"};
    const platform::PathProbe probe = platform::probe_path(directory);
    CheckResult result = CheckResult::fail;
    if (platform::path_exists(directory)) {
        const std::optional<platform::FileStatus> status = platform::file_status(directory);
        // Starts from fail, unlike check_file(), and passes on an unreadable status as well, since
        // the path is known to exist.
        if (!status || status->is_directory) result = CheckResult::pass;
    }
    std::string reason = found_at(directory, probe, probe.kind == EntryKind::directory);
    if (probe.kind == EntryKind::file) reason += ", not a directory";
    return {result, std::move(reason)};
}

CheckOutcome check_conference(std::string_view text, int conference_count) {
    const int number = parse_setting_number(text);
    const std::string conference = "conference " + std::to_string(number);
    const std::string range =
        conference_count == 0
            ? "no conferences are known (the board was not found, or its MWORK\\MCONF.DAT is "
              "empty)"
        : conference_count == 1
            ? "the board has conference 1 only"
            : "the board has conferences 1 to " + std::to_string(conference_count);
    // With 5 conferences, 1 and 5 pass while 0 and 6 fail. With a count of 0 no number can meet
    // both conditions.
    if (number >= 1 && number <= conference_count)
        return {CheckResult::pass, conference + "; " + range};
    return {CheckResult::fail, conference + " does not exist: " + range};
}

CheckOutcome check_language(Settings& settings, std::string_view text) {
    const int number = parse_setting_number(text);
    const std::string language = "language " + std::to_string(number);
    // Must come before language_name(), which without an argument is asked about the language just
    // set. The settings keep this number after the check.
    settings.set_language(number);
    const std::optional<std::string> name = settings.language_name();
    if (number == 0) return {CheckResult::pass, language + ", the board's default language"};

    const std::string menu = language_menu(settings);
    // The blank probe only fills the variable: the tests below look at the menu name first, and
    // the probe is used for wording only when there is a menu.
    const platform::PathProbe probe =
        menu.empty() ? platform::PathProbe{} : platform::probe_path(menu);
    // Without a language menu the board knows its default language alone,
    // which 1 names too.
    std::string no_menu;
    if (menu.empty())
        no_menu = "the board was not found";
    else if (probe.kind != EntryKind::file)
        no_menu = found_at(menu, probe, false);
    // A name without a menu is the default language under another number, so the reason says why
    // it counts as 0.
    if (name) {
        if (!no_menu.empty())
            return {CheckResult::pass, language + " is the board's default language, since " +
                                           no_menu + "; it is taken as 0"};
        return {CheckResult::pass,
                language + ", \"" + *name + "\", from " + shown_path(menu, probe)};
    }
    if (!no_menu.empty())
        return {CheckResult::fail,
                language + " does not exist: " + no_menu +
                    ", so the board has only 0 and 1, both its default language"};
    // Counts up to the first number without a name. If 1 to 3 have names and 4 has none, offered
    // ends at 3 and the reason says "0 to 3".
    int offered = 0;
    while (offered < highest_language && settings.language_name(offered + 1))
        ++offered;
    return {CheckResult::fail, language + " does not exist: " + shown_path(menu, probe) +
                                   " offers languages 0 to " + std::to_string(offered) +
                                   " (0 is the default language)"};
}

CheckOutcome check_data_files(Settings& settings, std::string_view node_main_path) {
    try {
        // Declared inside the try block, so the earlier handler is already back when the catch
        // below runs.
        const FailInsteadOfEnding guard;
        // A plain false means that the board was not located but no fatal error was raised, so the
        // reason has to be worked out afterwards.
        if (!settings.locate_bbs(node_main_path))
            return {CheckResult::fail, not_located(settings, node_main_path)};
    } catch (const DataFileCheckFailed& failure) {
        // The sysop has already seen this text in the error box; it is kept as the line's reason
        // too.
        return {CheckResult::fail, failure.message};
    }
    const BbsPaths& paths = settings.board().paths;
    // The two parts are joined as they stand, so the separator between them must already be in one
    // of them.
    const std::string node = paths.system_directory + std::string(node_file_name);
    // The verdict is settled by now; these probes serve only to show the host paths in the reason.
    const platform::PathProbe node_probe = platform::probe_path(node);
    const platform::PathProbe main_probe = platform::probe_path(paths.main_path);
    return {CheckResult::pass, "SYSDAT2.DAT at " + shown_path(node, node_probe) +
                                   "; its main path " + shown_path(paths.main_path, main_probe) +
                                   " holds SYSDAT1.DAT and MWORK\\MCONF.DAT"};
}

}  // namespace zelmora
