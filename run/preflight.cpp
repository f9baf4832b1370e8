/*
 * Tests the configured directories one after another and returns the message for the first that
 * cannot be written in, leaving the later ones untested.
 */
#include "run/preflight.h"

#include <cstring>

#include "platform/file_system.h"
#include "platform/printable_text.h"

namespace zelmora {

namespace {

std::optional<std::string> check(const std::string& what, const std::string& path) {
    // An empty path means the run does not need that directory, so it counts as no failure.
    if (path.empty()) return std::nullopt;
    std::string host;
    const int error = platform::directory_write_error(path, &host);
    if (error == 0) return std::nullopt;
    std::string line = "Unable to write in the " + what + " " + platform::printable_text(path);
    // The host path is added only when the path could be resolved to one.
    if (!host.empty()) line += " (" + platform::printable_text(host) + ")";
    return line + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> preflight_failure(const PreflightNeeds& needs) {
    if (auto failure = check("display directory", needs.display_dir)) return failure;
    if (auto failure = check("message base directory", needs.mwork_dir)) return failure;
    return check("program's directory (the log and the run journal)", needs.home_dir);
}

}  // namespace zelmora
