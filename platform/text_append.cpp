#include "platform/text_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/open_file.h"

namespace zelmora::platform {

namespace {

constexpr char ctrl_z = 0x1A;

TextAppend failed(TextAppend::Outcome outcome, int error,
                  std::optional<FileKind> refused_kind = std::nullopt) {
    return TextAppend{outcome, error, refused_kind};
}

// 0, or the errno of the write that failed.
int write_all_at(int fd, std::string_view bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const int e = injected_fault(FaultPoint{FileCall::write, fd, {}})) return e;
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// 0, or the errno of a close that lost what was written.
int close_checked(int fd) {
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The file is there, `size` bytes long as its open saw it: the text goes in
// with one write at its end, without O_APPEND, which would make Linux ignore
// the offset that writes over a Ctrl-Z. Nothing else appends to a bulletin
// while a run writes it.
TextAppend append_to(int fd, bool readable, std::int64_t size, std::string_view bytes) {
    auto end = static_cast<off_t>(size);
    bool over_mark = false;
    char last = 0;
    if (readable && end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == ctrl_z) {
        --end;
        over_mark = true;
    }
    int e = write_all_at(fd, bytes, end);
    if (e != 0) {
        // A part of the text is worse than none: cut it off again.
        if (::ftruncate(fd, end) == 0 && over_mark) (void)::pwrite(fd, &ctrl_z, 1, end);
    }
    const int closed = close_checked(fd);
    if (e == 0) e = closed;
    if (e != 0) return failed(TextAppend::Outcome::unwritten, e);
    return TextAppend{TextAppend::Outcome::appended, 0, std::nullopt};
}

std::string directory_of(const std::string& host) {
    const std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// Created and written in one go, for file systems without unnamed files. A
// failed write removes the file again: it was ours, and empty or cut.
TextAppend create_in_place(const std::string& host, std::string_view bytes) {
    OpenedFile opened = open_resolved_file(host, O_WRONLY | O_CREAT | O_EXCL);
    if (opened.fd < 0) {
        return failed(TextAppend::Outcome::unopened, opened.error, opened.refused_kind);
    }
    int e = write_all_at(opened.fd, bytes, 0);
    const int closed = close_checked(opened.fd);
    if (e == 0) e = closed;
    if (e != 0) {
        ::unlink(host.c_str());
        return failed(TextAppend::Outcome::unwritten, e);
    }
    return TextAppend{TextAppend::Outcome::appended, 0, std::nullopt};
}

// The file is missing: made whole without a name, then given its name.
// EEXIST (in the result's error) when the name was taken meanwhile.
TextAppend create_whole(const std::string& host, std::string_view bytes) {
    if (const int e = injected_fault(FaultPoint{FileCall::open, -1, host})) {
        return failed(TextAppend::Outcome::unopened, e);
    }
    const int fd = ::open(directory_of(host).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // O_TMPFILE refused (EOPNOTSUPP on NFS and SMB, EISDIR on old kernels).
    if (fd < 0) return create_in_place(host, bytes);
    if (const int e = write_all_at(fd, bytes, 0); e != 0) {
        ::close(fd);
        return failed(TextAppend::Outcome::unwritten, e);
    }
    // linkat of the descriptor itself (AT_EMPTY_PATH) needs a privilege;
    // its /proc name does not. link never replaces a name, a link included.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const int rc = ::linkat(AT_FDCWD, self, AT_FDCWD, host.c_str(), AT_SYMLINK_FOLLOW);
    const int link_error = rc == 0 ? 0 : errno;
    const int closed = close_checked(fd);
    if (rc == 0) {
        note_created(host);
        if (closed != 0) return failed(TextAppend::Outcome::unwritten, closed);
        return TextAppend{TextAppend::Outcome::appended, 0, std::nullopt};
    }
    // No /proc here: the file is made in place.
    if (link_error == ENOENT) return create_in_place(host, bytes);
    return failed(TextAppend::Outcome::unopened, link_error);
}

// An existing file opened and appended to; ENOENT (in the result's error,
// as unopened) when it is not there after all.
TextAppend append_to_existing(const std::string& host, std::string_view bytes) {
    // Left non-blocking: on a plain file Linux ignores O_NONBLOCK for reads
    // and writes, so clearing it after the open would only cost two calls.
    bool readable = true;
    OpenedFile opened = open_resolved_file(host, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (opened.fd < 0 && opened.error == EACCES) {
        // A file we may write but not read: appended to as it stands.
        opened = open_resolved_file(host, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
        readable = false;
    }
    if (opened.fd < 0) {
        return failed(TextAppend::Outcome::unopened, opened.error, opened.refused_kind);
    }
    return append_to(opened.fd, readable, opened.size, bytes);
}

bool taken_meanwhile(const TextAppend& made) {
    return made.outcome == TextAppend::Outcome::unopened && made.error == EEXIST;
}

bool gone_meanwhile(const TextAppend& appended) {
    return appended.outcome == TextAppend::Outcome::unopened && appended.error == ENOENT &&
           !appended.refused_kind;
}

}  // namespace

AppendTarget::AppendTarget(std::string_view path) {
    ResolvedPath resolved = resolve_path(path);
    drive_exists_ = resolved.drive_exists;
    found_ = resolved.found;
    host_ = std::move(resolved.host);
}

std::int64_t AppendTarget::length() const {
    struct stat st;
    if (!found_ || ::stat(host_.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

TextAppend AppendTarget::append(std::string_view bytes) const {
    if (!drive_exists_) return failed(TextAppend::Outcome::unopened, ENODEV);
    // Whatever the look-up said, the name may have been taken or freed
    // since: a file that a node creates between our look and our create is
    // appended to, one that the BBS removed after showing it is made anew.
    // Neither replaces a name, so each is tried once after the other.
    if (!found_) {
        const TextAppend made = create_whole(host_, bytes);
        if (!taken_meanwhile(made)) return made;
        return append_to_existing(host_, bytes);
    }
    const TextAppend appended = append_to_existing(host_, bytes);
    if (!gone_meanwhile(appended)) return appended;
    return create_whole(host_, bytes);
}

TextAppend append_whole_text(std::string_view path, std::string_view bytes) {
    return AppendTarget(path).append(bytes);
}

}  // namespace zelmora::platform
