#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace zelmora::platform {

namespace {

int refusal_errno(FileKind kind) {
    switch (kind) {
        case FileKind::directory:
            return EISDIR;
        case FileKind::symbolic_link:
            return ELOOP;
        default:
            // What the kernel itself answers for a socket, and for a FIFO
            // opened for writing without a reader.
            return ENXIO;
    }
}

// After a failed open: whether the path was refused for what it is. ELOOP
// with O_NOFOLLOW is a link in the last component (or, rarely, too many
// links on the way, which lstat tells apart); ENXIO is a socket, a FIFO
// without a reader or a device without its driver; EISDIR a directory
// opened for writing.
std::optional<FileKind> kind_behind(const std::string& host, int error, int flags) {
    if (error == EISDIR) return FileKind::directory;
    struct stat st;
    if (error == ELOOP && (flags & O_NOFOLLOW) != 0 && ::lstat(host.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
        return FileKind::symbolic_link;
    }
    if (error == ENXIO && ::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return kind_from_mode(st.st_mode);
    }
    return std::nullopt;
}

}  // namespace

OpenedFile open_file(std::string_view path, int flags) {
    ResolvedPath resolved = resolve_path(path);
    if (!resolved) {
        OpenedFile result;
        result.error = ENODEV;
        return result;
    }
    return open_resolved_file(std::move(resolved.host), flags);
}

OpenedFile open_resolved_file(std::string host, int flags) {
    OpenedFile result;
    if (const int error = injected_fault(FaultPoint{FileCall::open, -1, host})) {
        result.error = error;
        return result;
    }
    if ((flags & (O_CREAT | O_TRUNC)) != 0) flags |= O_NOFOLLOW;
    // Non-blocking for the open only; on a plain file it changes nothing
    // else. (A kernel lease held by a file server makes such an open fail
    // with EWOULDBLOCK instead of waiting up to 45 seconds unseen; the BBS
    // files' opens are retried once a second, stop-aware, for that.)
    const bool keep_nonblocking = (flags & O_NONBLOCK) != 0;
    int fd;
    do {
        fd = ::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = errno;
        result.refused_kind = kind_behind(host, result.error, flags);
        return result;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.refused_kind = kind_from_mode(st.st_mode);
        result.error = refusal_errno(*result.refused_kind);
        return result;
    }
    if (!keep_nonblocking) {
        const int status = fcntl(fd, F_GETFL);
        if (status >= 0) (void)fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    if ((flags & O_CREAT) != 0) note_created(host);
    result.fd = fd;
    result.size = static_cast<std::int64_t>(st.st_size);
    result.identity =
        FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    result.host = std::move(host);
    return result;
}

}  // namespace zelmora::platform
