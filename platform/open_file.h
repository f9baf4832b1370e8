#pragma once
// Opening a DOS or host path as a file descriptor, the one way the file
// classes reach the host's open().
//
// Two rules hold for every open made here:
// - Only a plain file is opened. The open itself never blocks (a FIFO
//   without a writer, a serial line waiting for its carrier): it is made
//   non-blocking and the descriptor is looked at before anything else.
//   A directory, a FIFO, a socket or a device is refused, with its kind.
// - A file that the open creates or truncates is never reached through a
//   symbolic link in its last component: the link is refused, and what it
//   points to stays as it is. Directories on the way may be links, and so
//   may a file that is opened without creating or truncating it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/file_kind.h"

namespace zelmora::platform {

struct OpenedFile {
    int fd = -1;       // -1 when the open failed
    int error = 0;     // errno of the failure (ENODEV: the drive does not exist)
    std::string host;  // the host path the DOS path resolved to
    // Set when the path was refused for what it is: EISDIR for a
    // directory, ELOOP for a symbolic link, ENXIO for anything else.
    std::optional<FileKind> refused_kind;
    // What the open's own look at the descriptor saw, so that no caller
    // has to ask again: the file's length then, and which file it is.
    std::int64_t size = 0;
    FileIdentity identity;
};

// Resolves `path` through the drive map and opens it with `flags` (O_CLOEXEC
// added, O_NOFOLLOW added when O_CREAT or O_TRUNC is given, an interrupted
// open retried). The descriptor is blocking unless O_NONBLOCK is asked for.
OpenedFile open_file(std::string_view path, int flags);

// The same for a host path that resolve_path gave just before: used as it
// stands, so that a caller who resolved the path once does not walk it
// again.
OpenedFile open_resolved_file(std::string host, int flags);

}  // namespace zelmora::platform
