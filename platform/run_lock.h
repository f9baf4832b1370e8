#pragma once
// One run at a time: a lock on a small file that the kernel drops when its
// holder ends, however it ends (a kill -9, a power cut), so no stale lock is
// ever left to clean up by hand.
//
// The lock is an open-file-description lock on the whole file. Such a lock
// names no process (the kernel reports its holder as -1), so the holder also
// writes its process id into the file, where a second run reads it to say
// who holds the board. The file itself stays; it holds nothing that matters
// once the lock is gone.

#include <optional>
#include <string>
#include <string_view>

namespace zelmora::platform {

class RunLock {
  public:
    enum class Result {
        acquired,     // the lock is ours until this object goes
        held,         // another run holds it
        unsupported,  // the file system takes no locks: not locked
        failed,       // the file could not be opened or created
    };

    RunLock() = default;
    ~RunLock();
    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Tries once, never waits. The file at the DOS or host path is created
    // when missing (a symbolic link in its place is refused).
    static RunLock try_acquire(std::string_view path);

    Result result() const { return result_; }
    bool acquired() const { return result_ == Result::acquired; }
    // errno for failed and unsupported.
    int error() const { return error_; }
    // The host path of the lock file (empty when the drive is not mapped).
    const std::string& host_path() const { return host_path_; }
    // For held: the process id the holder wrote, when it has written one.
    std::optional<long> holder() const { return holder_; }

  private:
    void release();

    int fd_ = -1;
    Result result_ = Result::failed;
    int error_ = 0;
    std::string host_path_;
    std::optional<long> holder_;
};

// What a run would meet at the lock file now, found without taking the lock
// or creating the file: for a check on a live board, which must never stand
// in a run's way.
struct RunLockProbe {
    enum class State {
        missing,      // no file yet: a run creates it
        free,         // a run would take the lock
        held,         // another run holds it
        unsupported,  // the file system takes no locks: a run goes on unlocked
        failed,       // a run could not open the file (error says why)
    };
    State state = State::failed;
    int error = 0;               // errno for unsupported and failed
    std::string host_path;       // empty when the drive is not mapped
    std::optional<long> holder;  // for held: the holder's process id, when known
};

// Asks the kernel about the lock on the file at a DOS or host path, as
// try_acquire would take it.
RunLockProbe probe_run_lock(std::string_view path);

}  // namespace zelmora::platform
