// zelmora-holdrecord: holds the lock of one record of a BBS file for a while,
// as a BBS node does while it updates a record. The demo uses it to show
// that Zelmora waits for a node instead of reading a record half-written.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs(
            "Usage: zelmora-holdrecord FILE RECORD-SIZE RECORD SECONDS\n"
            "Locks record RECORD (from 1) of FILE for SECONDS seconds, prints\n"
            "\"locked\" once it holds the lock, then releases it and exits.\n",
            stderr);
        return 2;
    }
    const long size = std::atol(argv[2]);
    const long record = std::atol(argv[3]);
    const unsigned seconds = static_cast<unsigned>(std::atol(argv[4]));
    if (size < 1 || record < 1) {
        std::fputs("zelmora-holdrecord: RECORD-SIZE and RECORD must be positive\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR);
    if (fd < 0) {
        std::fprintf(stderr, "zelmora-holdrecord: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    // The same kind of lock the program and the emulated nodes take: an
    // open-file-description write lock on exactly the record's bytes.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = (record - 1) * size;
    lock.l_len = size;
    if (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        std::fprintf(stderr, "zelmora-holdrecord: cannot lock %s: %s\n", argv[1],
                     std::strerror(errno));
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    sleep(seconds);
    close(fd);
    return 0;
}
