#pragma once
// Record access to the BBS's data files while the nodes run.
//
// Every file is opened so that it denies nobody. Every record read or written
// takes a region lock on exactly the bytes it touches, held for that one
// access; a lock, or an open, that another program holds up is tried again
// after waits that grow from a millisecond to a second, for about a minute
// (platform/retry_wait.h). Nothing is buffered in the process, so no stale
// copy of a record is ever served.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/record_failure.h"
#include "platform/binary_file.h"

namespace zelmora {

// Whether record accesses take locks. False until detect_share() finds that
// region locks are accepted: by the file system of `data_file`, an existing
// BBS file, when one is given (the temporary directory may lie elsewhere, or
// not be writable at all), or else by that of a temporary file.
bool share_loaded();
void detect_share(std::string_view data_file = {});
// For tests: force the decision.
void set_share_loaded(bool loaded);

// The directory, a separator unless the directory already ends in one (or
// when it is empty), then the name. The separator is '/' after a host path
// and '\' otherwise.
std::string join_path(std::string_view dir, std::string_view name);

// True when the path names an existing file or directory.
bool file_exists(std::string_view path);

enum class Sharing {
    deny_none,   // the data files: nobody is kept out by the open itself
    deny_write,  // the attachment copy: nobody writes the file while it is open
};

class SharedHandle;
using SharedHandlePtr = std::unique_ptr<SharedHandle>;

// Opens with a mode of BinaryFile ("r+b", "w+b", "rb", "wb", ...), trying
// again for about a minute while the open is refused for a passing reason
// (a deny-write lock held elsewhere, too many open files, a busy or failing
// network share). A file that does not exist, a path that is not there, or
// any other lasting refusal ends the attempts at once. Nothing when all
// failed; `error`, when given, receives the errno of the last attempt.
[[nodiscard]] SharedHandlePtr shared_open(std::string_view path, std::string_view mode,
                                          Sharing sharing, int* error = nullptr);

// An open BBS file.
class SharedHandle : public platform::BinaryFile {
  public:
    // True while the handle holds a whole-file lock for deny-write sharing;
    // record accesses then take no locks of their own, which would punch
    // holes into it when released.
    bool holds_file_lock() const { return file_lock_; }

  private:
    friend SharedHandlePtr shared_open(std::string_view, std::string_view, Sharing, int*);
    bool file_lock_ = false;
};

// What an access waits for while another program holds its bytes: the
// file's name (the last part of its path) and, for a record file, the
// records locked (first and count; 0 for bytes of a stream).
struct HeldBytes {
    std::string_view file;
    long first_record = 0;
    long records = 0;
};

// Told about the waits for held bytes, for whoever shows the sysop why the
// program stands still; this layer only reports them. `waiting` runs
// before every wait of an access, with the time the access has waited so
// far; `ended` runs once when an access that waited goes on (it got the
// lock, or gave up). Either may be empty.
struct HeldBytesWatch {
    std::function<void(const HeldBytes&, std::chrono::milliseconds waited)> waiting;
    std::function<void()> ended;
};
// Installs the watch for the whole process; an empty one removes it.
void set_held_bytes_watch(HeldBytesWatch watch);

// A region lock held for one access (or a reservation) and released on
// every way out: `length` bytes from `start`, taken only when file sharing
// is in use, and tried again while another program holds them (for about a
// minute). While it is held, reads and writes of the same handle must
// go straight to the handle: a lock taken and dropped again on the same
// bytes would release this one.
class RegionLock {
  public:
    enum class State { locked, unlocked, refused };

    // `held` names the bytes to the watch; left empty, the file is named by
    // the handle's path and no record is given.
    RegionLock(SharedHandle& handle, std::int64_t start, std::int64_t length, HeldBytes held = {});
    ~RegionLock();
    RegionLock(const RegionLock&) = delete;
    RegionLock& operator=(const RegionLock&) = delete;

    // Another program held the bytes for the whole minute.
    bool refused() const { return state_ == State::refused; }
    bool locked() const { return state_ == State::locked; }
    // Why a refused lock was refused: 0 when the bytes were held elsewhere
    // at the last attempt, else the errno of the lock call that failed.
    int refusal_error() const { return refusal_error_; }

  private:
    int fd_;
    std::int64_t start_;
    std::int64_t length_;
    State state_ = State::unlocked;
    int refusal_error_ = 0;
};

// Reads or writes `count` items of `size` bytes at the handle's position,
// under a lock of exactly those bytes when share_loaded(). A lock held by
// someone else is tried again for about a minute; then nothing is read or
// written and the result is 0. Otherwise the result is the number of whole
// items transferred. A stop request (SIGTERM, SIGHUP) during a wait
// ends the program at once, exit code 1, before the record is touched; so
// does one while shared_open waits.
[[nodiscard]] std::size_t locked_read(void* buffer, std::size_t size, std::size_t count,
                                      SharedHandle& handle);
[[nodiscard]] std::size_t locked_write(const void* buffer, std::size_t size, std::size_t count,
                                       SharedHandle& handle);

// Appends `bytes` at the end of the file, under a lock of exactly the bytes
// they are to take, with an explicit offset (the handle's position is left
// alone). The end is taken from the file's length, locked, and taken again
// once the lock is granted: a node that appends locks the bytes it is about
// to write, so a wait for the lock may have been a wait for its append, and
// the end then lies past what it wrote. The lock is given back and the
// append moves to the new end, so it never lands on the node's bytes. With
// `record_size` above 1 the end is rounded down to whole records (a partial
// record at the end, the remains of a failed write, is written over).
// The offset written at; nothing when the length cannot be had, the lock
// stays held elsewhere, the end keeps moving (append_move_limit times), or
// fewer bytes than all were written; `failure`, when given, then says why
// (its first_record 0: the bytes at the end).
[[nodiscard]] std::optional<std::int64_t> locked_append(SharedHandle& handle,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::int64_t record_size = 1,
                                                        RecordFailure* failure = nullptr);

// How many times an append moves to a new end before it gives up.
inline constexpr int append_move_limit = 100;

// One BBS file of fixed-size records, numbered from 1.
class SharedFile {
  public:
    explicit SharedFile(std::size_t record_size);
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Opens the file for reading and writing, creating it empty when it does
    // not exist (an existing file is never truncated). Closes it first when
    // open. A file that can be neither opened nor created ends the program:
    // "Unable to open: %s".
    SharedHandle& open(std::string_view path);
    // Closes the file. When it was written since it was opened and the close
    // reports an error (a network share that could not store what it was
    // given), the program ends with "Unable to write: %s": the records may
    // not be there. A file only read loses nothing by a failed close.
    void close();
    // Closes the file as close() does, but hands back the errno of a failed
    // close after writing instead of ending the program.
    [[nodiscard]] std::optional<int> checked_close();
    // Closes without a word, for the end of the program, where nobody is left
    // to tell.
    void release();
    bool is_open() const { return handle_ != nullptr; }

    // The path as stored for reopening: a DOS path upper-cased, a host path
    // as given.
    const std::string& name() const { return name_; }
    std::size_t record_size() const { return record_.size(); }

    // Whole records in the file (a partial record at the end does not count);
    // 0 when not open. A file whose length cannot be had ends the program
    // with "Unable to read: %s", and the host path and the reason after it.
    long record_count() const;
    // Ends the program with "Possibly Corrupted Data File: %s" when the open
    // file holds fewer records.
    void require_records(long minimum) const;

    // The one record buffer: every read fills it, every write writes it.
    std::span<std::uint8_t> record() { return record_; }
    std::span<const std::uint8_t> record() const { return record_; }

    // Record n into the buffer, and the buffer into record n (record_count()
    // + 1 appends). Nothing happens when the file is not open. A failed
    // access reopens the file and tries again a few times; then the program
    // ends, naming the file and the record, and saying after the box where
    // the file is on the host and why (the system's reason, a file that ends
    // too soon, a record a node kept locked).
    void read_record(long n);
    // Records first, first + 1, ... into `out` (a whole number of records,
    // which must all exist) under one lock of exactly their bytes, for scans
    // that would otherwise lock and read record by record. The record buffer
    // is left as it was. Failures are handled as by read_record.
    void read_records(long first, std::span<std::uint8_t> out);
    void write_record(long n);
    // The buffer as a new record after the last one (locked_append: never
    // over a record a node appended while this waited for the lock); the
    // record's number. Failures are handled as by read_record.
    long append_record();

    // Reads record n, lets `change` edit the buffer and writes it back, all
    // under one lock of the record, so that a node's change of the record
    // cannot fall between the read and the write and be lost. Failures are
    // handled as by read_record.
    void update_record(long n, const std::function<void(std::span<std::uint8_t>)>& change);

    // The handle, for the few callers that stream (message texts).
    SharedHandle* handle() { return handle_.get(); }

  private:
    enum class Access { read, write, update, append };
    bool attempt(Access access, long n, std::span<std::uint8_t> bytes,
                 const std::function<void(std::span<std::uint8_t>)>* change);
    void access(Access access, long n, std::span<std::uint8_t> bytes,
                const std::function<void(std::span<std::uint8_t>)>* change);

    std::vector<std::uint8_t> record_;
    RecordFailure failure_;  // why the last attempt failed
    long appended_ = 0;      // the record append_record wrote
    bool wrote_ = false;     // written since the open
    std::string name_;
    SharedHandlePtr handle_;
};

// How many times a record access reopens the file before the program ends.
inline constexpr int record_reopen_limit = 3;

}  // namespace zelmora
