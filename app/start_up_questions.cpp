#include "app/start_up_questions.h"

#include <string>

#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zelmora {

namespace {

constexpr int question_seconds = 5;
constexpr int message_seconds = 5;

void show_bbs_missing(MessageBox& box) {
    box.set_message("%s", "Couldn't init API - check \"System Options\"");
    box.show();
    wait_key_timeout(message_seconds);
    box.hide();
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
        show_bbs_missing(box);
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
    if (settings.status() == SettingsStatus::bbs_missing) show_bbs_missing(box);
    return StartUp::setup_forced;
}

}  // namespace zelmora
