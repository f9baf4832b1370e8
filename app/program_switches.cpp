#include "app/program_switches.h"

#include <algorithm>
#include <string>

#include "platform/file_system.h"

namespace zelmora {

ProgramSwitches::ProgramSwitches() {
    set.take_whole_when(&ProgramSwitches::is_host_path);
}

bool ProgramSwitches::is_host_path(std::string_view argument) {
    if (argument.size() < 2 || argument.front() != '/') return false;
    const std::string path(argument);
    if (platform::path_exists(path)) return true;
    const std::size_t last = path.find_last_of('/');
    return last > 0 && platform::is_directory(path.substr(0, last));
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
    const auto& plain = set.plain_arguments();
    if (plain.empty() || plain.front().empty()) return "ZELMORA.INI";
    return plain.front();
}

}  // namespace zelmora
