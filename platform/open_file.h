#pragma once
// Opening a DOS or host path as a file descriptor, the one way the file
// classes reach the host's open().

#include <string>
#include <string_view>

namespace zelmora::platform {

struct OpenedFile {
    int fd = -1;       // -1 when the open failed
    int error = 0;     // errno of the failure (ENODEV: the drive does not exist)
    std::string host;  // the host path the DOS path resolved to
};

// Resolves `path` through the drive map and opens it with `flags` (O_CLOEXEC
// added, an interrupted open retried). A directory is refused with EISDIR:
// Linux opens one read-only, DOS never opens it as a file.
OpenedFile open_file(std::string_view path, int flags);

}  // namespace zelmora::platform
