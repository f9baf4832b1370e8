/*
 * Answers what a path is and whether it can be used, by asking the kernel and creating nothing.
 * Both functions resolve the path first and report ENODEV when that fails; after that each answer
 * comes from stat, faccessat or a brief read-only open.
 */
#include "platform/path_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"

namespace zelmora::platform {

PathProbe probe_path(std::string_view path) {
    PathProbe probe;
    const ResolvedPath resolved = resolve_path(path);
    if (!resolved) {
        probe.kind = EntryKind::no_drive;
        probe.error = ENODEV;
        return probe;
    }
    probe.host = resolved.host;
    struct stat st {};
    if (::stat(probe.host.c_str(), &st) != 0) {
        probe.error = errno;
        // ENOTDIR means a component on the way is no directory, so nothing can lie there; EACCES
        // on a parent leaves that open and gives unreadable.
        probe.kind = (probe.error == ENOENT || probe.error == ENOTDIR) ? EntryKind::missing
                                                                       : EntryKind::unreadable;
        return probe;
    }
    if (S_ISDIR(st.st_mode)) {
        probe.kind = EntryKind::directory;
        // Listing needs R_OK and entering X_OK: a directory with only r for this user gives
        // unreadable with EACCES.
        if (::faccessat(AT_FDCWD, probe.host.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
            probe.kind = EntryKind::unreadable;
            probe.error = errno;
        }
        return probe;
    }
    probe.size = static_cast<std::int64_t>(st.st_size);
    // Opened without O_CREAT and closed at once: a FIFO must not block the
    // check, so it is opened without waiting for a writer.
    const int fd = ::open(probe.host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        probe.kind = EntryKind::unreadable;
        probe.error = errno;
        return probe;
    }
    ::close(fd);
    probe.kind = EntryKind::file;
    return probe;
}

std::optional<int> write_refusal(std::string_view path) {
    const ResolvedPath resolved = resolve_path(path);
    if (!resolved) return ENODEV;
    // A path that does not exist yields ENOENT here, not permission to create it.
    if (::faccessat(AT_FDCWD, resolved.host.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return std::nullopt;
}

}  // namespace zelmora::platform
