#pragma once
// The drives A: to Z: and the check of a directory path against them.
//
// The settings use check_path to tell a sysop whether a configuration file
// is merely missing or whether its drive or its directory does not exist.
// On this host the drives are the mapped ones (platform/dos_path.h); their
// types come from the file system of each root.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/dos_path.h"

namespace zelmora {

enum class DriveType : std::uint8_t {
    none = 0,         // does not exist
    floppy_360k = 1,  // 1 to 5: floppy drives of that BIOS drive type
    floppy_1200k = 2,
    floppy_720k = 3,
    floppy_1440k = 4,
    floppy_2880k = 5,
    floppy_alias = 6,  // B: as a second name of the single floppy drive A:
    fixed = 7,
    cd_rom = 8,
    ram_disk = 9,
    substituted = 10,
    remote = 11,
    removable = 12,  // also a mapped drive whose root is not there
};

// What check_path finds a path to be.
enum class PathCheck : std::uint8_t {
    ok,            // an existing directory
    no_drive,      // its drive does not exist
    no_directory,  // the directory does not exist
    not_ready,     // its drive is not ready (a mapped root that is not there)
};

class DriveTable {
  public:
    // Classifies the 26 drives once; the table is not refreshed.
    DriveTable();

    // The drive that was current when the table was built (0 = A:), -1 when
    // the current directory lay on no mapped drive.
    int current_drive() const { return current_drive_; }
    DriveType type(int drive) const;

    // What the path is. It may begin with a drive letter and ':' and may be
    // a host path. Nothing about the process's current directory changes.
    PathCheck check_path(std::string_view path) const;

  private:
    int current_drive_ = -1;
    std::array<DriveType, platform::drive_count> types_{};
};

// The type of a drive whose root is the given host directory.
DriveType classify_root(const char* host_root);

}  // namespace zelmora
