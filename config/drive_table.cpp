#include "config/drive_table.h"

#include <string>

#include "platform/file_system.h"

namespace zelmora {

DriveType classify_root(const char* host_root) {
    const auto kind = platform::directory_file_system(host_root);
    if (!kind) return DriveType::removable;  // not there: not ready
    switch (*kind) {
        case platform::FileSystemKind::remote:
            return DriveType::remote;
        case platform::FileSystemKind::cd_rom:
            return DriveType::cd_rom;
        case platform::FileSystemKind::memory:
            return DriveType::ram_disk;
        case platform::FileSystemKind::local:
            break;
    }
    return DriveType::fixed;
}

DriveTable::DriveTable() : current_drive_(platform::current_drive()) {
    types_.fill(DriveType::none);
    for (const auto& mapping : platform::drive_map()) {
        types_[mapping.drive] = classify_root(mapping.root.c_str());
    }
}

DriveType DriveTable::type(int drive) const {
    if (drive < 0 || drive >= platform::drive_count) return DriveType::none;
    return types_[drive];
}

PathCheck DriveTable::check_path(std::string_view path) const {
    if (!path.starts_with('/')) {
        int drive = platform::path_drive(path);
        // A relative path while no mapped drive holds the current directory
        // still names a directory below it.
        bool relative = !(path.size() >= 2 && path[1] == ':') &&
                        !(path.size() >= 1 && platform::is_path_separator(path[0]));
        if (drive >= 0 || !relative) {
            if (type(drive) == DriveType::none) return PathCheck::no_drive;
            // Readiness is judged now, as a floppy's is: a share that was
            // mounted since the table was built counts.
            std::optional<std::string> root = platform::drive_root(drive);
            if (!root) return PathCheck::no_drive;
            if (!platform::is_directory(*root)) return PathCheck::not_ready;
        }
    }
    // Checking with stat, never with chdir, leaves every current directory
    // as it was.
    return platform::is_directory(path) ? PathCheck::ok : PathCheck::no_directory;
}

}  // namespace zelmora
