// zelmora-floor: the file work that a renewal run over a benchmark board
// (bench/bench_board.cpp) cannot avoid, and nothing else. It is what the run
// is measured against in bench/run.sh.
//
//   zelmora-floor [--fake] [--two-pass] ROOT
//
// ROOT is the directory that stands for drive C:. For every user record: one
// locked read (lock, pread, unlock); the log line of a record the log lists
// is made from that same read and kept until the end, when the log is
// written. With --two-pass the log is made as a run that keeps only record
// numbers must make it: every listed record read again, under its lock, while
// the log is written; kept for comparison. For each e-mail (not with
// --fake): the text appended under a lock of its bytes, the header appended
// under a lock, and the conference record, the sender's user record, the
// recipient's mail record and the system record each read, changed and
// written back under one lock. For each subscriber warned or expired (not
// with --fake): the three bulletin files appended with one write each. Files
// stay open, texts are not expanded (the template bytes are written as they
// stand, which is about as long), and the classification is reduced to the
// few comparisons that decide what to write. The board's settings are fixed:
// pay level 30 and above, 15 days of warning, conference 2.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int pay_level = 30;
constexpr int days_warning = 15;
constexpr int conference = 2;
constexpr int conference_count = 2;
constexpr std::size_t user_size = 1024;
constexpr std::size_t conference_size = 1024;
constexpr std::size_t header_size = 1024;
constexpr std::size_t mail_size = 13;
constexpr std::size_t sysdat1_size = 4096;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "zelmora-floor: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

int open_or_fail(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) fail(path);
    return fd;
}

void lock(int fd, off_t start, off_t length, short type) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = start;
    region.l_len = length;
    if (fcntl(fd, F_OFD_SETLK, &region) != 0) fail("lock");
}

// Where record n of USERS starts; records are numbered from 1.
off_t user_offset(long n) {
    return static_cast<off_t>(n - 1) * static_cast<off_t>(user_size);
}

void locked_pread(int fd, void* buffer, std::size_t size, off_t at) {
    lock(fd, at, static_cast<off_t>(size), F_WRLCK);
    if (pread(fd, buffer, size, at) != static_cast<ssize_t>(size)) fail("pread");
    lock(fd, at, static_cast<off_t>(size), F_UNLCK);
}

// Read, change one little-endian counter, write back, under one lock.
void locked_bump(int fd, std::size_t size, off_t at, std::size_t field, int width) {
    std::uint8_t buffer[sysdat1_size];
    lock(fd, at, static_cast<off_t>(size), F_WRLCK);
    if (pread(fd, buffer, size, at) != static_cast<ssize_t>(size)) fail("pread");
    std::uint32_t value = 0;
    std::memcpy(&value, buffer + field, static_cast<std::size_t>(width));
    ++value;
    std::memcpy(buffer + field, &value, static_cast<std::size_t>(width));
    if (pwrite(fd, buffer, size, at) != static_cast<ssize_t>(size)) fail("pwrite");
    lock(fd, at, static_cast<off_t>(size), F_UNLCK);
}

void locked_append(int fd, off_t& end, const void* bytes, std::size_t length) {
    lock(fd, end, static_cast<off_t>(length), F_WRLCK);
    if (pwrite(fd, bytes, length, end) != static_cast<ssize_t>(length)) fail("pwrite");
    lock(fd, end, static_cast<off_t>(length), F_UNLCK);
    end += static_cast<off_t>(length);
}

std::string slurp(const std::string& path) {
    int fd = open_or_fail(path, O_RDONLY);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return out;
}

long days_from_civil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * ((m + 9) % 12) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// A MM-DD-YY text as a day number; false when it is empty or no date.
bool parse_date(const std::uint8_t* text, long& day) {
    auto digit = [&](int i) { return text[i] >= '0' && text[i] <= '9'; };
    if (!digit(0) || !digit(1) || !digit(3) || !digit(4) || !digit(6) || !digit(7)) return false;
    const long m = (text[0] - '0') * 10 + (text[1] - '0');
    const long d = (text[3] - '0') * 10 + (text[4] - '0');
    long y = (text[6] - '0') * 10 + (text[7] - '0');
    y += y < 90 ? 2000 : 1900;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    day = days_from_civil(y, m, d);
    return true;
}

struct Bulletins {
    std::string ans, bbs, rip;
};

void write_bulletins(const std::string& display, long n, const Bulletins& texts) {
    const std::string stem = display + "/" + std::to_string(n);
    const std::pair<const char*, const std::string*> files[] = {
        {".ans", &texts.ans}, {".bbs", &texts.bbs}, {".rip", &texts.rip}};
    for (const auto& [extension, text] : files) {
        int fd = open_or_fail(stem + extension, O_WRONLY | O_CREAT | O_APPEND);
        if (write(fd, text->data(), text->size()) != static_cast<ssize_t>(text->size()))
            fail("write");
        close(fd);
    }
}

void write_all(int fd, const std::string& bytes) {
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("write");
}

// One line of the log's detailed summary, about as the run writes it.
void append_log_line(std::string& out, long n, const std::uint8_t* record, long days_left) {
    char line[128];
    const int size =
        std::snprintf(line, sizeof line, "%-6ld  %-30.30s  %-4d  %-8.8s  %-6ld%-8.8s  \r\n", n,
                      reinterpret_cast<const char*>(record), static_cast<int>(record[408]),
                      reinterpret_cast<const char*>(record + 382), days_left,
                      reinterpret_cast<const char*>(record + 391));
    out.append(line, static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
    bool fake = false;
    bool two_pass = false;
    const char* root = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fake") == 0) {
            fake = true;
        } else if (std::strcmp(argv[i], "--two-pass") == 0) {
            two_pass = true;
        } else {
            root = argv[i];
        }
    }
    if (root == nullptr) {
        std::fputs("Usage: zelmora-floor [--fake] [--two-pass] ROOT\n", stderr);
        return 2;
    }
    const std::string main_dir = std::string(root) + "/TRIBBS";
    const std::string mwork = main_dir + "/MWORK";
    const std::string display = main_dir + "/DISPLAY";
    const std::string templates = std::string(root) + "/ZELMORA";

    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    const long today = days_from_civil(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);

    const int users = open_or_fail(mwork + "/USERS.DAT", O_RDWR);
    const off_t length = lseek(users, 0, SEEK_END);
    const long count = static_cast<long>(length / static_cast<off_t>(user_size));

    int mconf = -1, mail = -1, sysdat1 = -1, text = -1, headers = -1;
    off_t text_end = 0, header_end = 0;
    std::string message;
    Bulletins logon, expired;
    if (!fake) {
        mconf = open_or_fail(mwork + "/MCONF.DAT", O_RDWR);
        mail = open_or_fail(mwork + "/USERS.SPM", O_RDWR);
        sysdat1 = open_or_fail(main_dir + "/SYSDAT1.DAT", O_RDWR);
        text = open_or_fail(mwork + "/M0002.TXT", O_RDWR | O_CREAT);
        headers = open_or_fail(mwork + "/M0002.HDR", O_RDWR | O_CREAT);
        text_end = lseek(text, 0, SEEK_END);
        header_end = lseek(headers, 0, SEEK_END);
        message = slurp(templates + "/REMIND.MSG") + "--- taglines ---\r\n";
        message.push_back('\0');
        logon = {slurp(templates + "/LOGON.ANS"), slurp(templates + "/LOGON.BBS"),
                 slurp(templates + "/LOGON.RIP")};
        expired = {slurp(templates + "/EXPIRED.ANS"), slurp(templates + "/EXPIRED.BBS"),
                   slurp(templates + "/EXPIRED.RIP")};
    }

    // One-pass: the lines of the listed records, made as they are read.
    // Two-pass: which records are listed, for the second read.
    std::string held;
    std::vector<std::uint8_t> listed;
    if (two_pass) {
        listed.assign(static_cast<std::size_t>(count) + 1, 0);
    } else {
        held.reserve(static_cast<std::size_t>(count) * 72);
    }
    std::uint8_t record[user_size];
    std::uint8_t header[header_size] = {};
    for (long n = 1; n <= count; ++n) {
        locked_pread(users, record, user_size, user_offset(n));
        std::int16_t level;
        std::memcpy(&level, record + 408, 2);
        long expiry = 0;
        const bool dated = parse_date(record + 382, expiry);
        const bool in_log = dated || level >= pay_level;
        if (two_pass) {
            listed[static_cast<std::size_t>(n)] = in_log;
        } else if (in_log) {
            append_log_line(held, n, record, dated ? expiry - today : 0);
        }
        if (!dated) continue;
        const long left = expiry - today;
        long last = 0;
        const long since = parse_date(record + 391, last) ? today - last : 2;
        if (fake) continue;
        if (left == -1) {
            write_bulletins(display, n, expired);
        } else if (left >= 0 && left <= days_warning && (left == days_warning || since <= 1)) {
            if (left == days_warning) {
                locked_append(text, text_end, message.data(), message.size());
                locked_append(headers, header_end, header, header_size);
                locked_bump(mconf, conference_size,
                            static_cast<off_t>((conference - 1) * conference_size), 47, 4);
                locked_bump(users, user_size, 0, 448, 4);  // the sysop sends
                locked_bump(mail, mail_size,
                            static_cast<off_t>(((n - 1) * conference_count + conference - 1) *
                                               static_cast<long>(mail_size)),
                            8, 2);
                locked_bump(sysdat1, sysdat1_size, 0, 1431, 2);
            }
            write_bulletins(display, n, logon);
        }
    }

    const int log = open_or_fail(std::string(root) + "/ZELMORA.log", O_WRONLY | O_CREAT | O_TRUNC);
    if (!two_pass) {
        write_all(log, held);
        close(log);
        return 0;
    }
    // The second pass: every listed record read again, one line each.
    std::string out;
    out.reserve(1 << 16);
    for (long n = 1; n <= count; ++n) {
        if (!listed[static_cast<std::size_t>(n)]) continue;
        locked_pread(users, record, user_size, user_offset(n));
        append_log_line(out, n, record, 0);
        if (out.size() > (1 << 16) - 128) {
            write_all(log, out);
            out.clear();
        }
    }
    write_all(log, out);
    close(log);
    return 0;
}
