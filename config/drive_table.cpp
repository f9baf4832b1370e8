#include "config/drive_table.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <string>

#include "platform/file_system.h"

namespace zelmora {

namespace {

// File system magic numbers from statfs(2).
constexpr long nfs_magic = 0x6969;
constexpr long smb_magic = 0x517B;
constexpr long smb2_magic = static_cast<long>(0xFE534D42);
constexpr long cifs_magic = static_cast<long>(0xFF534D42);
constexpr long coda_magic = 0x73757245;
constexpr long afs_magic = 0x5346414F;
constexpr long v9fs_magic = 0x01021997;
constexpr long ceph_magic = 0x00C36400;
constexpr long ncp_magic = 0x564C;
constexpr long iso9660_magic = 0x9660;
constexpr long udf_magic = 0x15013346;
constexpr long tmpfs_magic = 0x01021994;
constexpr long ramfs_magic = static_cast<long>(0x858458F6);

bool is_directory_host(const char* host) {
    struct stat st;
    return stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DriveType classify_root(const char* host_root) {
    struct statfs fs;
    if (!is_directory_host(host_root) || statfs(host_root, &fs) != 0) return DriveType::removable;
    // f_type is signed on some targets; compare the low 32 bits.
    const long type = static_cast<long>(static_cast<std::uint32_t>(fs.f_type));
    switch (type) {
        case nfs_magic:
        case smb_magic:
        case smb2_magic:
        case cifs_magic:
        case coda_magic:
        case afs_magic:
        case v9fs_magic:
        case ceph_magic:
        case ncp_magic:
            return DriveType::remote;
        case iso9660_magic:
        case udf_magic:
            return DriveType::cd_rom;
        case tmpfs_magic:
        case ramfs_magic:
            return DriveType::ram_disk;
        default:
            return DriveType::fixed;
    }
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

int DriveTable::check_path(std::string_view path) const {
    if (!path.starts_with('/')) {
        int drive = platform::path_drive(path);
        // A relative path while no mapped drive holds the current directory
        // still names a directory below it.
        bool relative = !(path.size() >= 2 && path[1] == ':') &&
                        !(path.size() >= 1 && platform::is_path_separator(path[0]));
        if (drive >= 0 || !relative) {
            if (type(drive) == DriveType::none) return path_no_drive;
            // Readiness is judged now, as a floppy's is: a share that was
            // mounted since the table was built counts.
            std::optional<std::string> root = platform::drive_root(drive);
            if (!root) return path_no_drive;
            if (!is_directory_host(root->c_str())) return path_not_ready;
        }
    }
    // Checking with stat, never with chdir, leaves every current directory
    // as it was.
    return platform::is_directory(path) ? path_ok : path_no_directory;
}

}  // namespace zelmora
