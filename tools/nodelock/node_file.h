#pragma once
// A stand-in BBS node's hold on records of a file: the kind of lock the
// program and the emulated nodes take, an open-file-description write lock on
// exactly one record's bytes, so that every lock taker of the file sees it.

#include <sys/types.h>

#include <csignal>
#include <optional>

namespace zelmora::nodelock {

// The bytes of one record.
struct RecordSpan {
    off_t start = 0;
    off_t length = 0;
};

// Record `record` (counted from 1) of a file of `size`-byte records, both
// given as decimal text; nothing unless both are whole positive numbers.
std::optional<RecordSpan> record_span(const char* size, const char* record);

// A whole positive decimal number, or nothing.
std::optional<long> positive_number(const char* text);

// The file, open for reading and writing, for as long as this lives; its
// locks go when it closes.
class NodeFile {
  public:
    // On failure says why on standard error ("program: path: reason") and
    // is_open() is false.
    NodeFile(const char* program, const char* path);
    ~NodeFile();
    NodeFile(const NodeFile&) = delete;
    NodeFile& operator=(const NodeFile&) = delete;

    bool is_open() const { return fd_ >= 0; }

    // Takes the write lock, waiting while another holds any of the bytes. A
    // signal that interrupts the wait ends it (false, errno EINTR) only once
    // `stop` is set; without one the wait goes on. errno says why on false.
    bool lock(RecordSpan span, const volatile std::sig_atomic_t* stop = nullptr);
    bool unlock(RecordSpan span);

  private:
    int fd_ = -1;
};

}  // namespace zelmora::nodelock
