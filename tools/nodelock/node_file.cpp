/*
 * Locks byte ranges of a file through fcntl. Callers turn a size and record number into a span
 * with record_span, check is_open, then pass the same span to lock and unlock.
 */
#include "tools/nodelock/node_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelmora::nodelock {

namespace {

bool set_lock(int fd, short type, RecordSpan span, bool wait,
              const volatile std::sig_atomic_t* stop) {
    // Zeroed first because open-file-description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = span.start;
    lock.l_len = span.length;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        // An interrupted call is retried unless `stop` is set; other errors end the loop with
        // errno intact.
        if (errno != EINTR || (stop != nullptr && *stop)) return false;
    }
    return true;
}

}  // namespace

std::optional<long> positive_number(const char* text) {
    // Requiring a digit first refuses the spaces and signs strtol would accept.
    if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 1) return std::nullopt;
    return value;
}

std::optional<RecordSpan> record_span(const char* size, const char* record) {
    const std::optional<long> bytes = positive_number(size);
    const std::optional<long> number = positive_number(record);
    if (!bytes || !number) return std::nullopt;
    off_t start = 0;
    // Record 3 of 1024-byte records starts at 2048; a product too large for off_t gives nothing.
    if (__builtin_mul_overflow(*number - 1, *bytes, &start)) return std::nullopt;
    return RecordSpan{start, static_cast<off_t>(*bytes)};
}

NodeFile::NodeFile(const char* program, const char* path) : fd_(::open(path, O_RDWR | O_CLOEXEC)) {
    if (fd_ < 0) std::fprintf(stderr, "%s: %s: %s\n", program, path, std::strerror(errno));
}

NodeFile::~NodeFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool NodeFile::lock(RecordSpan span, const volatile std::sig_atomic_t* stop) {
    return set_lock(fd_, F_WRLCK, span, true, stop);
}

bool NodeFile::unlock(RecordSpan span) {
    return set_lock(fd_, F_UNLCK, span, false, nullptr);
}

}  // namespace zelmora::nodelock
