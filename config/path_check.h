#pragma once
// The check of a directory path against the drives.
//
// The settings use it to tell a sysop whether a configuration file is merely
// missing or whether its drive or its directory does not exist. On this host
// the drives are the mapped ones (platform/dos_path.h).

#include <cstdint>
#include <string_view>

namespace zelmora {

// What check_path finds a path to be.
enum class PathCheck : std::uint8_t {
    ok,            // an existing directory
    no_drive,      // its drive does not exist
    no_directory,  // the directory does not exist
    not_ready,     // its drive is not ready (a mapped root that is not there)
};

// The path may begin with a drive letter and ':' and may be a host path.
// Nothing about the process's current directory changes.
PathCheck check_path(std::string_view path);

}  // namespace zelmora
