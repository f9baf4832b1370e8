#include "platform/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zelmora::platform {

namespace {

struct WakePipe {
    int read_end = -1;
    int write_end = -1;
    WakePipe() {
        int fds[2];
        // Non-blocking both ways: a full pipe already means "wake up", so the
        // handler's write may fail harmlessly, and draining must not block.
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            read_end = fds[0];
            write_end = fds[1];
        }
    }
};

// The write end as the signal handler sees it: set once the pipe exists.
std::atomic<int> g_write_end{-1};

WakePipe& wake_pipe() {
    static WakePipe pipe;
    g_write_end.store(pipe.write_end);
    return pipe;
}

}  // namespace

int wake_fd() {
    return wake_pipe().read_end;
}

void wake_waiters() {
    int fd = g_write_end.load();
    if (fd < 0) return;
    const int saved = errno;
    const char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
    errno = saved;
}

void drain_wake_pipe() {
    int fd = wake_fd();
    if (fd < 0) return;
    char buffer[64];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace zelmora::platform
