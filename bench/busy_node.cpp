// zelmora-busynode: a node that keeps coming back to one record, for the
// benchmark of a run beside a busy board. It locks the record (waiting, as
// a node would, while someone else holds it), keeps it HOLD microseconds,
// lets it go for PERIOD - HOLD microseconds, and so on until it is sent
// SIGTERM or SIGINT. Both sleeps are measured from when the one before
// ended: on a loaded machine a late wake-up stretches the hold and the
// pause alike, where a fixed grid would catch up by locking again at once
// and keep the record almost always busy.

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

#include "tools/nodelock/node_file.h"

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
    using namespace zelmora::nodelock;
    const std::optional<RecordSpan> span = record_span(argv[2], argv[3]);
    const std::optional<long> hold = positive_number(argv[4]);
    const std::optional<long> period = positive_number(argv[5]);
    if (!span || !hold || !period || *period <= *hold) {
        std::fputs("zelmora-busynode: sizes must be positive and HOLD-US below PERIOD-US\n",
                   stderr);
        return 2;
    }
    NodeFile file("zelmora-busynode", argv[1]);
    if (!file.is_open()) return 1;
    struct sigaction action {};
    action.sa_handler = on_stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    long holds = 0;
    std::puts("running");
    std::fflush(stdout);
    while (!g_stop) {
        if (!file.lock(*span, &g_stop)) break;
        ++holds;
        sleep_microseconds(*hold);
        file.unlock(*span);
        sleep_microseconds(*period - *hold);
    }
    std::printf("%ld\n", holds);
    return 0;
}
