#pragma once
// The entry routine's reaction to a configuration that did not load: the
// "Create new?" questions, the messages about a bad configuration path and
// about a BBS that cannot be found.

#include <string_view>

namespace zelmora {

class Settings;

enum class StartUp {
    go_on,         // the settings are usable as they are
    setup_forced,  // go on as if -S had been given, so the sysop can finish them
    declined,      // the sysop declined (or nobody answered): end with exit code 1
};

// Every question times out with the safe answer, No. A bad drive or
// directory of the configuration file ends the program through fatal_error.
StartUp resolve_settings_status(Settings& settings, std::string_view ini_path);

}  // namespace zelmora
