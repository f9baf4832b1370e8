#pragma once
// Locks on a board's files as the other programs on the board take them, for
// the tests that put the program beside a BBS node:
// - set_region_lock: one fcntl call, with classic record locks (as a DOS
//   emulator or a Linux BBS utility takes them) or open-file-description
//   locks (as the program itself takes them);
// - region_free: whether the bytes could be write-locked now;
// - NodeLock: a write lock this process holds on bytes of a file, until it
//   is released or goes out of scope;
// - LockHolder: another process on the file that takes and drops classic
//   locks when the test asks, and answers whether it got them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zelmora::test {

enum class LockKind {
    classic,    // per process: a second process is refused, this one is not
    open_file,  // per open file: a second open of the file is refused too
};

enum class LockWait { no, until_granted };

// Sets `type` (F_WRLCK, F_RDLCK or F_UNLCK) on the bytes; false when it was
// refused. With LockWait::until_granted it blocks until the lock is free.
inline bool set_region_lock(int fd, off_t start, off_t length, short type, LockKind kind,
                            LockWait wait = LockWait::no) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool blocking = wait == LockWait::until_granted;
    const int command = kind == LockKind::classic ? (blocking ? F_SETLKW : F_SETLK)
                                                  : (blocking ? F_OFD_SETLKW : F_OFD_SETLK);
    return ::fcntl(fd, command, &lock) == 0;
}

// Whether a write lock on the bytes would be granted now (taken and dropped
// at once on a lock of its own open file, so this process's locks count).
inline bool region_free(int fd, off_t start, off_t length) {
    if (!set_region_lock(fd, start, length, F_WRLCK, LockKind::open_file)) return false;
    set_region_lock(fd, start, length, F_UNLCK, LockKind::open_file);
    return true;
}

// A write lock on bytes of a file, as a node holds it while it works on a
// record; an open-file-description lock, as the program's own.
class NodeLock {
  public:
    NodeLock(const std::filesystem::path& file, off_t start, off_t length)
        : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)), start_(start), length_(length) {
        EXPECT_GE(fd_, 0) << file;
        held_ = fd_ >= 0 && set_region_lock(fd_, start_, length_, F_WRLCK, LockKind::open_file);
        EXPECT_TRUE(held_) << file;
    }
    ~NodeLock() {
        release();
        if (fd_ >= 0) ::close(fd_);
    }
    NodeLock(const NodeLock&) = delete;
    NodeLock& operator=(const NodeLock&) = delete;

    void release() {
        if (!held_) return;
        set_region_lock(fd_, start_, length_, F_UNLCK, LockKind::open_file);
        held_ = false;
    }

  private:
    int fd_;
    off_t start_;
    off_t length_;
    bool held_ = false;
};

class LockHolder {
  public:
    explicit LockHolder(const std::string& host_path) {
        int to_child[2];
        int to_parent[2];
        if (::pipe(to_child) != 0 || ::pipe(to_parent) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            ::close(to_child[1]);
            ::close(to_parent[0]);
            serve(host_path, to_child[0], to_parent[1]);
        }
        ::close(to_child[0]);
        ::close(to_parent[1]);
        out_ = to_child[1];
        in_ = to_parent[0];
    }
    ~LockHolder() {
        send('Q', 0, 0);
        ::close(out_);
        ::close(in_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // A write lock on the bytes; false when someone else holds any of them.
    bool lock(std::int64_t start, std::int64_t length) { return ask('L', start, length); }
    bool unlock(std::int64_t start, std::int64_t length) { return ask('U', start, length); }
    // Writes bytes at an offset, taking no lock (a node that ignores locks).
    bool poke(std::int64_t offset, char byte) { return ask('W', offset, byte); }
    // The holder's process, as a lock names it.
    ::pid_t pid() const { return pid_; }

  private:
    struct Command {
        char op;
        std::int64_t a;
        std::int64_t b;
    };

    [[noreturn]] static void serve(const std::string& path, int in, int out) {
        int fd = ::open(path.c_str(), O_RDWR);
        Command c;
        while (::read(in, &c, sizeof c) == static_cast<ssize_t>(sizeof c) && c.op != 'Q') {
            char answer = 'n';
            if (c.op == 'W') {
                char byte = static_cast<char>(c.b);
                if (::pwrite(fd, &byte, 1, c.a) == 1) answer = 'y';
            } else if (set_region_lock(fd, c.a, c.b, c.op == 'L' ? F_WRLCK : F_UNLCK,
                                       LockKind::classic)) {
                answer = 'y';
            }
            if (::write(out, &answer, 1) != 1) break;
        }
        ::_exit(0);
    }

    bool send(char op, std::int64_t a, std::int64_t b) {
        Command c{op, a, b};
        return ::write(out_, &c, sizeof c) == static_cast<ssize_t>(sizeof c);
    }
    bool ask(char op, std::int64_t a, std::int64_t b) {
        char answer = 'n';
        return send(op, a, b) && ::read(in_, &answer, 1) == 1 && answer == 'y';
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
};

}  // namespace zelmora::test
