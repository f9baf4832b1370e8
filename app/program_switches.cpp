#include "app/program_switches.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace zelmora {

ProgramSwitches::ProgramSwitches() {
    set.take_whole_when(&ProgramSwitches::is_host_path);
}

void ProgramSwitches::parse_arguments(int argc, const char* const* argv) {
    std::vector<const char*> kept;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string_view(argv[i]) == "--force") {
            force = true;
            continue;
        }
        kept.push_back(argv[i]);
    }
    kept.push_back(nullptr);
    set.parse_arguments(static_cast<int>(kept.size() - 1), kept.data());
}

bool ProgramSwitches::is_host_path(std::string_view argument) {
    if (argument.size() < 2 || argument.front() != '/') return false;
    const std::string path(argument);
    if (platform::path_exists(path)) return true;
    // Its top directory is enough: a path into a directory that is not
    // there must still reach the settings, which name what is missing,
    // rather than fail as a switch named after the top directory's letter.
    const std::size_t second = path.find('/', 1);
    return second != std::string::npos && second > 1 &&
           platform::is_directory(path.substr(0, second));
}

bool ProgramSwitches::wants_usage() const {
    const auto& plain = set.plain_arguments();
    return help.present() || std::find(plain.begin(), plain.end(), "?") != plain.end();
}

const Switch* ProgramSwitches::conference_switch() const {
    if (conference.present()) return &conference;
    if (conference_as_printed.present()) return &conference_as_printed;
    return nullptr;
}

std::string ProgramSwitches::configuration_path() const {
    constexpr std::string_view file_name = "ZELMORA.INI";
    const auto& plain = set.plain_arguments();
    if (plain.empty() || plain.front().empty()) return std::string(file_name);
    const std::string& given = plain.front();
    // A directory means the configuration file in it, as the usage text
    // promises: "C:\ZELMORA\" and "C:\ZELMORA" alike, and host paths too.
    if (platform::is_path_separator(given.back()) || given.back() == ':')
        return given + std::string(file_name);
    const platform::ResolvedPath resolved = platform::resolve_path(given);
    if (resolved && platform::is_directory(resolved.host)) {
        const char separator = given.front() == '/' ? '/' : '\\';
        return given + separator + std::string(file_name);
    }
    return given;
}

}  // namespace zelmora
