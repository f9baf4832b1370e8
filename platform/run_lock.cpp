#include "platform/run_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include "platform/dos_path.h"
#include "platform/open_file.h"
#include "platform/path_probe.h"
#include "platform/region_lock.h"

namespace zelmora::platform {

namespace {

std::optional<long> written_pid(int fd) {
    char buffer[32];
    ssize_t got;
    do {
        got = ::pread(fd, buffer, sizeof buffer, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return std::nullopt;
    long pid = 0;
    const char* end = buffer + got;
    const auto [stop, error] = std::from_chars(buffer, end, pid);
    if (error != std::errc{} || stop == buffer || pid <= 0) return std::nullopt;
    return pid;
}

void write_pid(int fd) {
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    // Only read to name the holder; a failure here costs that line, no more.
    (void)!::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

RunLock::~RunLock() {
    release();
}

RunLock::RunLock(RunLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      result_(std::exchange(other.result_, Result::failed)),
      error_(other.error_),
      host_path_(std::move(other.host_path_)),
      holder_(other.holder_) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        result_ = std::exchange(other.result_, Result::failed);
        error_ = other.error_;
        host_path_ = std::move(other.host_path_);
        holder_ = other.holder_;
    }
    return *this;
}

void RunLock::release() {
    if (fd_ < 0) return;
    // The id goes before the lock, so no later holder's reader sees ours.
    if (result_ == Result::acquired) (void)!::ftruncate(fd_, 0);
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

RunLock RunLock::try_acquire(std::string_view path) {
    RunLock lock;
    OpenedFile opened = open_file(path, O_RDWR | O_CREAT | O_NOFOLLOW);
    if (opened.fd < 0) {
        lock.error_ = opened.error;
        lock.host_path_ = resolve_path(path).host;
        return lock;
    }
    lock.host_path_ = opened.host;
    lock.fd_ = opened.fd;
    switch (lock_region(opened.fd, 0, 0, LockKind::write)) {
        case LockResult::locked:
            lock.result_ = Result::acquired;
            write_pid(opened.fd);
            break;
        case LockResult::held:
            lock.result_ = Result::held;
            lock.holder_ = written_pid(opened.fd);
            break;
        case LockResult::unsupported:
            lock.result_ = Result::unsupported;
            lock.error_ = errno;
            break;
    }
    return lock;
}

RunLockProbe probe_run_lock(std::string_view path) {
    RunLockProbe probe;
    // Read-only and without creating: a probe leaves no file behind. A
    // symbolic link in the lock's place is refused here as a run refuses it.
    OpenedFile opened = open_file(path, O_RDONLY | O_NOFOLLOW);
    probe.host_path = opened.fd >= 0 ? opened.host : resolve_path(path).host;
    if (opened.fd < 0) {
        probe.state =
            opened.error == ENOENT ? RunLockProbe::State::missing : RunLockProbe::State::failed;
        probe.error = opened.error;
        return probe;
    }
    // A run opens the file for writing too.
    if (const std::optional<int> refusal = write_refusal(path)) {
        ::close(opened.fd);
        probe.state = RunLockProbe::State::failed;
        probe.error = *refusal;
        return probe;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;  // must be 0 for open-file-description locks
    int rc;
    do {
        rc = ::fcntl(opened.fd, F_OFD_GETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        probe.state = RunLockProbe::State::unsupported;
        probe.error = errno;
    } else if (lock.l_type == F_UNLCK) {
        probe.state = RunLockProbe::State::free;
    } else {
        probe.state = RunLockProbe::State::held;
        // A classic lock names its process; a run's own lock names none
        // (-1), and its holder wrote its id into the file.
        probe.holder = lock.l_pid > 0 ? std::optional<long>(lock.l_pid) : written_pid(opened.fd);
    }
    ::close(opened.fd);
    return probe;
}

}  // namespace zelmora::platform
