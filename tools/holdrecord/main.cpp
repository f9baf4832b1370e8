// zelmora-holdrecord: holds the lock of one record of a BBS file for a while,
// as a BBS node does while it updates a record. The demo uses it to show
// that Zelmora waits for a node instead of reading a record half-written.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "tools/nodelock/node_file.h"

int main(int argc, char** argv) {
    using namespace zelmora::nodelock;
    if (argc != 5) {
        std::fputs(
            "Usage: zelmora-holdrecord FILE RECORD-SIZE RECORD SECONDS\n"
            "Locks record RECORD (from 1) of FILE for SECONDS seconds, prints\n"
            "\"locked\" once it holds the lock, then releases it and exits.\n",
            stderr);
        return 2;
    }
    const std::optional<RecordSpan> span = record_span(argv[2], argv[3]);
    const std::optional<long> seconds = positive_number(argv[4]);
    if (!span || !seconds) {
        std::fputs("zelmora-holdrecord: RECORD-SIZE, RECORD and SECONDS must be positive\n",
                   stderr);
        return 2;
    }
    NodeFile file("zelmora-holdrecord", argv[1]);
    if (!file.is_open()) return 1;
    if (!file.lock(*span)) {
        std::fprintf(stderr, "zelmora-holdrecord: cannot lock %s: %s\n", argv[1],
                     std::strerror(errno));
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    sleep(static_cast<unsigned>(*seconds));
    return 0;
}
