// zelmora-busynode: a node that keeps coming back to one record, for the
// benchmark of a run beside a busy board. It locks the record (waiting, as
// a node would, while someone else holds it), keeps it HOLD microseconds,
// lets it go for PERIOD - HOLD microseconds, and so on until it is sent
// SIGTERM or SIGINT. Both sleeps are measured from when the one before
// ended: on a loaded machine a late wake-up stretches the hold and the
// pause alike, where a fixed grid would catch up by locking again at once
// and keep the record almost always busy.

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_stop(int) {
    g_stop = 1;
}

void sleep_microseconds(long us) {
    timespec t{us / 1'000'000, (us % 1'000'000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR && !g_stop) {
    }
}

bool set_lock(int fd, short type, off_t start, off_t length, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR || g_stop) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs(
            "Usage: zelmora-busynode FILE RECORD-SIZE RECORD HOLD-US PERIOD-US\n"
            "Locks record RECORD (from 1) of FILE for HOLD-US microseconds of every\n"
            "PERIOD-US until SIGTERM; prints \"running\" once it has begun, and at the\n"
            "end the number of times it held the record.\n",
            stderr);
        return 2;
    }
    const long size = std::atol(argv[2]);
    const long record = std::atol(argv[3]);
    const long hold = std::atol(argv[4]);
    const long period = std::atol(argv[5]);
    if (size < 1 || record < 1 || hold < 1 || period <= hold) {
        std::fputs("zelmora-busynode: sizes must be positive and HOLD-US below PERIOD-US\n",
                   stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR);
    if (fd < 0) {
        std::fprintf(stderr, "zelmora-busynode: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const off_t start = static_cast<off_t>((record - 1) * size);
    long holds = 0;
    std::puts("running");
    std::fflush(stdout);
    while (!g_stop) {
        if (!set_lock(fd, F_WRLCK, start, size, true)) break;
        ++holds;
        sleep_microseconds(hold);
        set_lock(fd, F_UNLCK, start, size, false);
        sleep_microseconds(period - hold);
    }
    std::printf("%ld\n", holds);
    close(fd);
    return 0;
}
