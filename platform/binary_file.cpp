/*
 * Turns a C library mode into open flags, then moves bytes between memory and one owned descriptor
 * by direct system calls. fd_ marks an open file: at -1 the transfers return 0 and close succeeds
 * with nothing to do. Transfers loop until the request is met, the file ends or an error stops
 * them, so a short count is the sign to look further. Before many of the system calls
 * injected_fault is asked, and a nonzero answer is handled as the errno of a failure.
 */
#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/open_file.h"

namespace zelmora::platform {

namespace {

// The booleans are kept beside the flags because O_RDONLY is 0 on Linux and cannot be tested as a
// bit.
struct ParsedMode {
    int flags = 0;
    bool readable = false;
    bool writable = false;
};

// The first character picks the base mode and the rest, in any order, only set switches, so "r+b"
// and "rb+" parse alike. out is written only when the mode is accepted.
bool parse_mode(std::string_view mode, ParsedMode& out) {
    if (mode.empty()) return false;
    bool plus = false;
    bool exclusive = false;
    for (char c : mode.substr(1)) {
        if (c == '+') {
            plus = true;
        } else if (c == 'x') {
            exclusive = true;
        } else if (c != 'b') {
            return false;
        }
    }
    if (exclusive && mode.front() != 'w') return false;
    switch (mode.front()) {
        case 'r':
            out = {plus ? O_RDWR : O_RDONLY, true, plus};
            return true;
        case 'w':
            // O_EXCL takes the place of O_TRUNC: an existing file must make the open fail, not
            // lose its contents. "w+bx" gives O_RDWR | O_CREAT | O_EXCL, readable and writable.
            out = {(plus ? O_RDWR : O_WRONLY) | O_CREAT | (exclusive ? O_EXCL : O_TRUNC), plus,
                   true};
            return true;
        case 'a':
            out = {(plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND, plus, true};
            return true;
        default:
            return false;
    }
}

}  // namespace

// A close that fails on a way out (an error path, a moved-over handle) has
// nobody left to tell; every path that needs the data to be there closes
// explicitly and checks the result.
BinaryFile::~BinaryFile() {
    (void)close();
}

// The source is left with -1, so its destructor cannot close the descriptor that now belongs here.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      readable_(other.readable_),
      writable_(other.writable_),
      error_(other.error_),
      refused_kind_(other.refused_kind_),
      identity_(other.identity_),
      host_path_(std::move(other.host_path_)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    // Without this test, assigning a file to itself would close the very descriptor it is meant to
    // keep.
    if (this != &other) {
        (void)close();
        fd_ = std::exchange(other.fd_, -1);
        readable_ = other.readable_;
        writable_ = other.writable_;
        error_ = other.error_;
        refused_kind_ = other.refused_kind_;
        identity_ = other.identity_;
        host_path_ = std::move(other.host_path_);
    }
    return *this;
}

// The old file is closed before the mode is even parsed, so a failed open leaves nothing open.
bool BinaryFile::open(std::string_view path, std::string_view mode) {
    (void)close();
    refused_kind_.reset();
    ParsedMode parsed;
    if (!parse_mode(mode, parsed)) {
        error_ = EINVAL;
        return false;
    }
    OpenedFile opened = open_file(path, parsed.flags);
    if (opened.fd < 0) {
        error_ = opened.error;
        refused_kind_ = opened.refused_kind;
        return false;
    }
    fd_ = opened.fd;
    readable_ = parsed.readable;
    writable_ = parsed.writable;
    error_ = 0;
    identity_ = opened.identity;
    host_path_ = std::move(opened.host);
    return true;
}

bool BinaryFile::close() {
    if (fd_ < 0) return true;
    // Asked while fd_ still holds the descriptor. The real close below runs even when a fault is
    // injected, so a simulated failure leaks nothing.
    const int injected = injected_fault(FaultPoint{FileCall::close, fd_, {}});
    // Linux releases the descriptor even when close fails; never retry it.
    int rc = ::close(std::exchange(fd_, -1));
    readable_ = writable_ = false;
    if (injected != 0) {
        error_ = injected;
        return false;
    }
    // EINTR counts as success, since the descriptor is already gone.
    if (rc != 0 && errno != EINTR) {
        error_ = errno;
        return false;
    }
    return true;
}

// Reaching the end of the file is no error and leaves error_ as it was; only a successful open
// sets it back to 0.
std::size_t BinaryFile::read(void* buffer, std::size_t size, std::size_t count) {
    if (fd_ < 0 || size == 0 || count == 0) return 0;
    std::size_t wanted = size * count;
    std::size_t got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < wanted) {
        if (const int e = injected_fault(FaultPoint{FileCall::read, fd_, {}})) {
            error_ = e;
            break;
        }
        ssize_t n = ::read(fd_, out + got, wanted - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Division drops a partial item: 10 bytes got with size 4 return 2, though the position has
    // moved by 10.
    return got / size;
}

std::size_t BinaryFile::write(const void* buffer, std::size_t size, std::size_t count) {
    if (fd_ < 0 || size == 0 || count == 0) return 0;
    std::size_t wanted = size * count;
    std::size_t put = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (put < wanted) {
        if (const int e = injected_fault(FaultPoint{FileCall::write, fd_, {}})) {
            error_ = e;
            break;
        }
        // The kernel may take less than was asked, as on a nearly full disk; the loop offers the
        // rest again, and the next call then reports the reason.
        ssize_t n = ::write(fd_, in + put, wanted - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        // A write that takes nothing and reports nothing would spin here.
        if (n == 0) {
            error_ = EIO;
            break;
        }
        put += static_cast<std::size_t>(n);
    }
    return put / size;
}

std::size_t BinaryFile::read_at(void* buffer, std::size_t length, std::int64_t offset) {
    if (fd_ < 0 || offset < 0) return 0;
    std::size_t got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < length) {
        if (const int e = injected_fault(FaultPoint{FileCall::read, fd_, {}})) {
            error_ = e;
            break;
        }
        // The offset advances with got because pread does not move the file position: after 100
        // bytes from offset 512, the next call asks at 612.
        ssize_t n = ::pread(fd_, out + got, length - got,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// On Linux, pwrite to a file opened in an "a" mode appends whatever the offset says, so the offset
// counts only in the other modes.
std::size_t BinaryFile::write_at(const void* buffer, std::size_t length, std::int64_t offset) {
    if (fd_ < 0 || offset < 0) return 0;
    std::size_t put = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (put < length) {
        if (const int e = injected_fault(FaultPoint{FileCall::write, fd_, {}})) {
            error_ = e;
            break;
        }
        ssize_t n = ::pwrite(fd_, in + put, length - put,
                             static_cast<off_t>(offset + static_cast<std::int64_t>(put)));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) {
            error_ = EIO;
            break;
        }
        put += static_cast<std::size_t>(n);
    }
    return put;
}

bool BinaryFile::seek(std::int64_t offset, int whence) {
    if (fd_ < 0) return false;
    if (const int e = injected_fault(FaultPoint{FileCall::seek, fd_, {}})) {
        error_ = e;
        return false;
    }
    if (lseek(fd_, static_cast<off_t>(offset), whence) < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

std::int64_t BinaryFile::tell() const {
    // A seek of 0 from the current position moves nothing and returns where it is. Faults set for
    // seek reach this method and length() too.
    if (fd_ < 0 || injected_fault(FaultPoint{FileCall::seek, fd_, {}}) != 0) return -1;
    return lseek(fd_, 0, SEEK_CUR);
}

std::int64_t BinaryFile::length() const {
    struct stat st;
    // errno says why a length could not be had, as fstat leaves it.
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    // A const method cannot set error_, so the injected error travels in errno, as a real one from
    // fstat would.
    if (const int e = injected_fault(FaultPoint{FileCall::seek, fd_, {}})) {
        errno = e;
        return -1;
    }
    if (fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

// The position stays where it was, even when that is now past the end.
bool BinaryFile::truncate(std::int64_t length) {
    if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        // With a closed file ftruncate is not called, so errno would be left over from something
        // else.
        error_ = fd_ < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

bool BinaryFile::sync() {
    if (fd_ < 0) return false;
    if (const int e = injected_fault(FaultPoint{FileCall::sync, fd_, {}})) {
        error_ = e;
        return false;
    }
    if (fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

// out is untouched on failure.
bool BinaryFile::date_time(DosDateTime& out) const {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
    out = local_date_time(st.st_mtime);
    return true;
}

// A time that cannot be converted is refused before the file is touched. Hundredths are lost: the
// stamp is set to the whole second.
bool BinaryFile::set_date_time(const DosDateTime& when) {
    std::optional<std::time_t> host = to_host_time(when);
    if (fd_ < 0 || !host) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // DOS keeps no access time
    times[1].tv_sec = *host;
    times[1].tv_nsec = 0;
    if (futimens(fd_, times) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

}  // namespace zelmora::platform
