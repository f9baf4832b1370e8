#pragma once
// Byte-range locks that BBS nodes see.
//
// These are open-file-description locks (F_OFD_SETLK). Unlike classic POSIX
// record locks they belong to the open file, not to the process, so closing
// some other descriptor of the same file does not silently drop them, and
// two opens of one file in this process exclude each other as two DOS
// handles would. They still conflict with the classic fcntl locks that other
// Linux programs and DOS emulators take, so every party sees every lock.
// They never block: a lock that is held elsewhere is reported at once, and
// the caller decides how long to wait.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelmora::platform {

enum class LockResult {
    locked,       // the region is ours
    held,         // another open file holds a conflicting lock on it
    unsupported,  // the lock call failed otherwise (the region is not locked):
                  // a file system without locks, or a lock service that failed
};

enum class LockKind { read, write };

// Locks `length` bytes from `start`; length 0 means to the end of the file
// and beyond. A read lock needs a descriptor open for reading, a write lock
// one open for writing.
[[nodiscard]] LockResult lock_region(int fd, std::int64_t start, std::int64_t length,
                                     LockKind kind);
// Releases the region; true on success.
[[nodiscard]] bool unlock_region(int fd, std::int64_t start, std::int64_t length);

// True when this host's file systems accept these locks (checked on a
// temporary file).
bool region_locks_supported();

// Whether the file system that holds `path`, an existing file, accepts these
// locks: only asked, no lock is taken, so a program sharing the file never
// meets one of ours. Nothing when the file cannot be opened for reading.
std::optional<bool> region_locks_supported_at(std::string_view path);

}  // namespace zelmora::platform
