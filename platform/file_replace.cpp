#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace zelmora::platform {

namespace {

bool fail(int* error, int code) {
    if (error != nullptr) *error = code;
    return false;
}

// open(2), or the failure a test asks for.
int open_host(const std::string& path, int flags, mode_t mode = 0) {
    if (const int e = injected_fault(FaultPoint{FileCall::open, -1, path})) {
        errno = e;
        return -1;
    }
    return ::open(path.c_str(), flags, mode);
}

// pwrite of all the bytes, or the failure a test asks for.
bool write_at(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        if (const int e = injected_fault(FaultPoint{FileCall::write, fd, {}})) {
            errno = e;
            return false;
        }
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool read_all(int fd, std::string& out) {
    out.clear();
    char buffer[8192];
    off_t offset = 0;
    for (;;) {
        if (const int e = injected_fault(FaultPoint{FileCall::read, fd, {}})) {
            errno = e;
            return false;
        }
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
}

// The file rewritten where it stands: its inode, and so its owner, group,
// mode and links, stay as they are.
bool rewrite_in_place(const std::string& host, std::string_view bytes, int* error) {
    const int fd = open_host(host, O_RDWR | O_CLOEXEC);
    if (fd < 0) return fail(error, errno);
    std::string old;
    if (!read_all(fd, old)) {
        const int e = errno;
        ::close(fd);
        return fail(error, e);
    }
    // Room for a longer text first: a full disk then refuses the save before
    // a single byte of the old text is lost.
    if (bytes.size() > old.size()) {
        const off_t extra = static_cast<off_t>(bytes.size() - old.size());
        int rc = ::fallocate(fd, 0, static_cast<off_t>(old.size()), extra);
        if (rc != 0 && (errno == EOPNOTSUPP || errno == ENOSYS)) {
            // No reservation here: write the new tail first, behind the old
            // text, which stays whole if that fails.
            rc = write_at(fd, bytes.substr(old.size()), static_cast<off_t>(old.size())) ? 0 : -1;
        }
        if (rc != 0) {
            const int e = errno;
            (void)::ftruncate(fd, static_cast<off_t>(old.size()));
            ::close(fd);
            return fail(error, e);
        }
    }
    bool ok = write_at(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
              ::fsync(fd) == 0;
    int e = errno;
    if (!ok) {
        // Put the old text back as well as can be done: its bytes lie in
        // space the file already has.
        (void)write_at(fd, old, 0);
        (void)::ftruncate(fd, static_cast<off_t>(old.size()));
        (void)::fsync(fd);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    return ok || fail(error, e);
}

// The bytes to a new file beside `host`, renamed over it. `old` is the old
// file's status when it exists. False with *fallback set when the directory
// takes no new file, or the new file cannot be given the old one's owner and
// group: the caller then rewrites in place.
bool replace_by_rename(const std::string& host, std::string_view bytes, const struct stat* old,
                       bool& fallback, int* error) {
    fallback = false;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = host + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = open_host(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (old != nullptr && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            fallback = true;
            return false;
        }
        return fail(error, errno);
    }
    auto give_up = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(error, e);
    };
    if (old != nullptr) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) return give_up(errno);
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Only root may give a file away: keep the old file instead.
            ::close(fd);
            ::unlink(temp.c_str());
            fallback = true;
            return false;
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) return give_up(errno);
    }
    if (!write_at(fd, bytes, 0) || ::fsync(fd) != 0) return give_up(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(error, e);
    }
    if (std::rename(temp.c_str(), host.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(error, e);
    }
    return true;
}

}  // namespace

bool replace_file_contents(std::string_view path, std::string_view bytes, int* error) {
    const ResolvedPath resolved = resolve_path(path);
    if (!resolved) return fail(error, ENODEV);
    if (resolved.host.empty()) return fail(error, ENOENT);
    std::string host = resolved.host;

    struct stat old {};
    const bool exists = ::stat(host.c_str(), &old) == 0;
    if (exists) {
        // A symbolic link is followed: the link stays, the file it names
        // gets the new text.
        if (char* real = ::realpath(host.c_str(), nullptr)) {
            host = real;
            std::free(real);
        }
        if (!S_ISREG(old.st_mode)) return fail(error, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        if (::access(host.c_str(), W_OK) != 0) return fail(error, errno);
    }
    // Another name for the same file would keep the old text after a rename.
    if (exists && old.st_nlink > 1) return rewrite_in_place(host, bytes, error);
    bool fallback = false;
    if (replace_by_rename(host, bytes, exists ? &old : nullptr, fallback, error)) return true;
    if (!fallback) return false;
    return rewrite_in_place(host, bytes, error);
}

}  // namespace zelmora::platform
