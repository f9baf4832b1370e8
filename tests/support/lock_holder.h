#pragma once
// Another program on the same data file: a forked child that takes and drops
// classic fcntl record locks (as a DOS emulator or a Linux BBS utility does)
// when the test asks, and answers whether it got them.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zelmora::bbs_testing {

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
            } else {
                struct flock lock {};
                lock.l_type = c.op == 'L' ? F_WRLCK : F_UNLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = c.a;
                lock.l_len = c.b;
                if (::fcntl(fd, F_SETLK, &lock) == 0) answer = 'y';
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

}  // namespace zelmora::bbs_testing
