#include "config/path_check.h"

#include <optional>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace zelmora {

PathCheck check_path(std::string_view path) {
    if (!path.starts_with('/')) {
        const int drive = platform::path_drive(path);
        // A relative path while no mapped drive holds the current directory
        // still names a directory below it.
        const bool relative = !(path.size() >= 2 && path[1] == ':') &&
                              !(!path.empty() && platform::is_path_separator(path[0]));
        if (drive >= 0 || !relative) {
            // Readiness is judged now, as a floppy's is: a share that was
            // mounted a moment ago counts.
            const std::optional<std::string> root = platform::drive_root(drive);
            if (!root) return PathCheck::no_drive;
            if (!platform::is_directory(*root)) return PathCheck::not_ready;
        }
    }
    // Checking with stat, never with chdir, leaves every current directory
    // as it was.
    return platform::is_directory(path) ? PathCheck::ok : PathCheck::no_directory;
}

}  // namespace zelmora
