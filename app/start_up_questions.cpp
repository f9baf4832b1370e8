#include "app/start_up_questions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/node_file_search.h"
#include "config/setting_table.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zelmora {

namespace {

constexpr int question_seconds = 5;
constexpr int message_seconds = 5;

// Where the board was looked for, in host paths, and the drive map that
// turned the DOS paths into them: what a sysop reading a nightly job's mail
// needs in order to mend the start.
std::string where_the_board_was_sought(const Settings& settings) {
    std::string line = "Zelmora - Error: " + std::string(node_file_name) + " was not found at ";
    std::vector<std::string> hosts;
    const std::string hint = settings.ini().value(setting(SettingId::node_main).key).value_or("");
    for (const std::string& candidate : node_file_candidates(hint, settings.home_dir())) {
        const platform::ResolvedPath resolved = platform::resolve_path(candidate);
        const std::string where = resolved ? resolved.host : candidate + " (no such drive)";
        if (std::find(hosts.begin(), hosts.end(), where) == hosts.end()) hosts.push_back(where);
    }
    for (std::size_t i = 0; i < hosts.size(); ++i)
        line += (i == 0 ? "" : ", ") + hosts[i];
    const char* drives = std::getenv("ZELMORA_DRIVES");
    if (drives == nullptr)
        line += " (ZELMORA_DRIVES is unset, so C: is /)";
    else
        line += " (ZELMORA_DRIVES=" + std::string(drives) + ")";
    return platform::printable_text(line);
}

void show_bbs_missing(MessageBox& box, const Settings& settings) {
    box.set_message("%s", "Couldn't init API - check \"System Options\"");
    box.show();
    wait_key_timeout(message_seconds);
    box.hide();
    // At the screen the setup program follows, where the path is mended;
    // headless, the cause is all the sysop will read.
    if (platform::is_headless()) {
        std::fprintf(stderr, "%s\n", where_the_board_was_sought(settings).c_str());
        std::fflush(stderr);
    }
}

// The directory part of the configuration file's path, as the sysop wrote it
// or as it was completed from the program's directory.
std::string ini_directory(const Settings& settings) {
    const std::string& path = settings.ini().path();
    const std::size_t sep = platform::last_separator(path);
    if (sep == std::string::npos) return "";
    return path.substr(0, sep == 0 || (sep == 2 && path[1] == ':') ? sep + 1 : sep);
}

}  // namespace

StartUp resolve_settings_status(Settings& settings, std::string_view ini_path) {
    const SettingsStatus status = settings.status();
    if (status == SettingsStatus::loaded) return StartUp::go_on;

    if (status == SettingsStatus::ini_drive_missing) {
        const int drive = platform::path_drive(settings.ini().path());
        fatal_error("Invalid .INI file drive: %c:", drive >= 0 ? 'A' + drive : '?');
    }
    if (status == SettingsStatus::ini_directory_missing) {
        fatal_error("Invalid .INI file path: %s", ini_directory(settings).c_str());
    }

    MessageBox box;
    box.set_frame(block_frame);
    box.set_title("%s", "Zelmora - Warning");

    if (status == SettingsStatus::bbs_missing) {
        show_bbs_missing(box, settings);
        return StartUp::setup_forced;
    }

    // The configuration file or its section is missing: offer to create it.
    // A DOS path is shown upper-cased, as DOS would; a host path keeps its
    // case, since on the host that is part of the name.
    const std::string name = !ini_path.empty() && ini_path.front() == '/'
                                 ? std::string(ini_path)
                                 : platform::upper_ascii(ini_path);
    if (status == SettingsStatus::ini_missing)
        box.set_message("Missing %s - Create new?", name.c_str());
    else
        box.set_message("%s missing configuration section - Create new?", name.c_str());
    if (!box.ask(question_seconds)) return StartUp::declined;

    settings.apply_defaults();
    box.hide();
    if (settings.status() == SettingsStatus::bbs_missing) show_bbs_missing(box, settings);
    return StartUp::setup_forced;
}

}  // namespace zelmora
