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

// The file is there: the text goes in with one write at its end, without
// O_APPEND, which would make Linux ignore the offset that writes over a
// Ctrl-Z. Nothing else appends to a bulletin while a run writes it.
TextAppend append_to(int fd, bool readable, std::string_view bytes) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(TextAppend::Outcome::unwritten, e);
    }
    off_t end = st.st_size;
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
    OpenedFile opened = open_file(host, O_WRONLY | O_CREAT | O_EXCL);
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

}  // namespace

TextAppend append_whole_text(std::string_view path, std::string_view bytes) {
    // Twice at most: a file that a node creates between our look and our
    // create is appended to on the second round.
    for (int round = 0;; ++round) {
        bool readable = true;
        OpenedFile opened = open_file(path, O_RDWR | O_NOFOLLOW);
        if (opened.fd < 0 && opened.error == EACCES) {
            // A file we may write but not read: appended to as it stands.
            opened = open_file(path, O_WRONLY | O_NOFOLLOW);
            readable = false;
        }
        if (opened.fd >= 0) return append_to(opened.fd, readable, bytes);
        if (opened.error != ENOENT || round == 1) {
            return failed(TextAppend::Outcome::unopened, opened.error, opened.refused_kind);
        }
        const ResolvedPath resolved = resolve_path(path);
        TextAppend made = create_whole(resolved.host, bytes);
        if (made.outcome != TextAppend::Outcome::unopened || made.error != EEXIST) return made;
    }
}

}  // namespace zelmora::platform
