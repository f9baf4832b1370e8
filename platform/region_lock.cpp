#include "platform/region_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/fault_injection.h"
#include "platform/open_file.h"

namespace zelmora::platform {

namespace {

struct flock region(short type, std::int64_t start, std::int64_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0;  // must be 0 for open-file-description locks
    return lock;
}

int temporary_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Some file systems refuse O_TMPFILE: a named file, removed at once.
    std::string name = base + "/zelmora-lock-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// fcntl(F_OFD_SETLK), or the failure a test asks for.
int set_lock(int fd, struct flock& lock) {
    if (const int error = injected_fault(FaultPoint{FileCall::lock, fd, {}})) {
        errno = error;
        return -1;
    }
    return fcntl(fd, F_OFD_SETLK, &lock);
}

// fcntl(F_OFD_GETLK), or the failure a test asks for. A test's own disk
// takes locks, so only this lets it show the program a board without them.
int ask_lock(int fd, struct flock& lock) {
    if (const int error = injected_fault(FaultPoint{FileCall::probe, fd, {}})) {
        errno = error;
        return -1;
    }
    return fcntl(fd, F_OFD_GETLK, &lock);
}

}  // namespace

LockResult lock_region(int fd, std::int64_t start, std::int64_t length, LockKind kind) {
    struct flock lock = region(kind == LockKind::write ? F_WRLCK : F_RDLCK, start, length);
    for (;;) {
        if (set_lock(fd, lock) == 0) return LockResult::locked;
        if (errno == EINTR) continue;
        // POSIX allows either code for a lock held elsewhere.
        if (errno == EAGAIN || errno == EACCES) return LockResult::held;
        // ENOLCK (a network file system without a lock service, or one
        // whose lock service is busy), EINVAL, EOPNOTSUPP: the region is not
        // locked. Whether that means "no locks here" or "try again" is the
        // caller's to judge.
        return LockResult::unsupported;
    }
}

bool unlock_region(int fd, std::int64_t start, std::int64_t length) {
    struct flock lock = region(F_UNLCK, start, length);
    for (;;) {
        if (set_lock(fd, lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool region_locks_supported() {
    int fd = temporary_file();
    if (fd < 0) return false;
    bool ok = lock_region(fd, 0, 1, LockKind::write) == LockResult::locked;
    // The probe's own temporary file: closing it drops the lock in any case.
    if (ok) (void)unlock_region(fd, 0, 1);
    ::close(fd);
    return ok;
}

std::optional<bool> region_locks_supported_at(std::string_view path) {
    OpenedFile opened = open_file(path, O_RDONLY);
    if (opened.fd < 0) return std::nullopt;
    // F_OFD_GETLK answers for a file system that takes these locks, whether
    // or not someone holds the bytes; one without a lock service refuses it.
    struct flock lock = region(F_RDLCK, 0, 1);
    int rc;
    do {
        rc = ask_lock(opened.fd, lock);
    } while (rc != 0 && errno == EINTR);
    ::close(opened.fd);
    return rc == 0;
}

}  // namespace zelmora::platform
