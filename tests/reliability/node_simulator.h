#pragma once
// A BBS node working on the same board while a run goes on: another process
// that, in a seeded random order, holds region locks on user, conference and
// system records (now and then for seconds), rewrites the last-call date and
// the flags of user records, and posts messages to a conference, each with
// the locking the program itself uses (the conference's MCONF.DAT record
// locked for the whole posting, every record and text region locked while
// it is written). It notes what it did, for the test to check that none of
// it was lost.
//
// The other kind of node posts as a DOS program under SHARE does: one lock
// per access and never the conference record for a whole posting. It takes
// its number in one locked access of the MCONF.DAT record, then appends its
// text and its header, each under a lock of just the bytes it appends, held
// for a few milliseconds while it writes them. Its own appends are careful
// (once its lock is granted it checks that the end has not moved), so any
// message found overwritten was overwritten by someone else.
//
// Offsets are the file formats': user records of 1024 bytes (last call at
// 391, flags at 458), MCONF.DAT records of 1024 bytes (last number at 47),
// headers of 1024 bytes, SYSDAT1.DAT's message counter at 1431.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bbs/name_hash.h"
#include "tests/support/lock_holder.h"

namespace zelmora::reliability {

struct NodeWork {
    // The last values the node wrote into each user record it changed.
    struct UserChange {
        std::string last_call;
        std::uint16_t flags = 0;
    };
    std::map<int, UserChange> users;
    long user_changes = 0;
    std::vector<std::int32_t> posted;  // message numbers, in order
    long holds = 0;                    // locks held without a change
};

enum class NodePosting {
    conference_locked,  // the MCONF.DAT record locked for the whole posting
    lock_per_access,    // only posts, one lock per access
};

// The text a lock-per-access node posts as message `number`, NUL included.
inline std::string node_message_text(std::int32_t number) {
    return "A node's message " + std::to_string(number) + ".\rSecond line.\r" +
           std::string(1, '\0');
}
inline constexpr const char* appending_node_name = "Node Three";

class NodeSimulator {
  public:
    NodeSimulator(const std::filesystem::path& main_dir, int user_count, unsigned seed,
                  int max_hold_ms, NodePosting posting = NodePosting::conference_locked)
        : main_(main_dir),
          users_(user_count),
          seed_(seed),
          max_hold_ms_(max_hold_ms),
          posting_(posting) {
        int stop[2];
        int report[2];
        if (::pipe(stop) != 0 || ::pipe(report) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            ::close(stop[1]);
            ::close(report[0]);
            if (posting_ == NodePosting::lock_per_access) {
                post_lock_per_access(stop[0], report[1]);
            } else {
                work(stop[0], report[1]);
            }
            std::_Exit(0);
        }
        ::close(stop[0]);
        ::close(report[1]);
        stop_ = stop[1];
        report_ = report[0];
    }
    ~NodeSimulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (stop_ >= 0) ::close(stop_);
        if (report_ >= 0) ::close(report_);
    }
    NodeSimulator(const NodeSimulator&) = delete;
    NodeSimulator& operator=(const NodeSimulator&) = delete;

    // Ends the node after the step it is in and reads what it did.
    NodeWork finish() {
        ::close(stop_);
        stop_ = -1;
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(report_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return parse(text);
    }

  private:
    // Blocks until the region is locked, as a node's lock call retried.
    static void lock(int fd, off_t start, off_t length, short type = F_WRLCK) {
        while (!test::set_region_lock(fd, start, length, type, test::LockKind::open_file,
                                      test::LockWait::until_granted)) {
        }
    }
    static void unlock(int fd, off_t start, off_t length) { lock(fd, start, length, F_UNLCK); }

    void hold(std::mt19937& random) const {
        // Mostly a few milliseconds; now and then up to the longest hold, as
        // a node whose caller sits in a menu with the record locked.
        std::uniform_int_distribution<int> pick(0, 24);
        std::uniform_int_distribution<int> length(max_hold_ms_ / 2, max_hold_ms_);
        std::uniform_int_distribution<int> brief(0, 30);
        const int ms = pick(random) == 0 ? length(random) : brief(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    [[noreturn]] void work(int stop, int report) const {
        std::mt19937 random(seed_);
        const std::string mwork = (main_ / "MWORK").string();
        const int users = ::open((mwork + "/USERS.DAT").c_str(), O_RDWR);
        const int mconf = ::open((mwork + "/MCONF.DAT").c_str(), O_RDWR);
        const int sysdat = ::open((main_ / "SYSDAT1.DAT").c_str(), O_RDWR);
        const int hdr = ::open((mwork + "/M0001.HDR").c_str(), O_RDWR | O_CREAT, 0666);
        const int txt = ::open((mwork + "/M0001.TXT").c_str(), O_RDWR | O_CREAT, 0666);
        if (users < 0 || mconf < 0 || sysdat < 0 || hdr < 0 || txt < 0) std::_Exit(3);
        std::string log;
        long step = 0;
        for (;;) {
            pollfd p{stop, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) break;  // the pipe closed: stop
            ++step;
            // A node does other work between its record accesses.
            std::this_thread::sleep_for(std::chrono::milliseconds(step % 3 == 0 ? 10 : 1));
            std::uniform_int_distribution<int> action(0, 9);
            const int a = action(random);
            if (a < 4) {
                // Rewrite the last call and the flags of a user.
                std::uniform_int_distribution<int> which(1, users_);
                const int r = which(random);
                const off_t at = static_cast<off_t>(r - 1) * 1024;
                lock(users, at, 1024);
                std::uint8_t record[1024];
                if (::pread(users, record, 1024, at) == 1024) {
                    char date[16];
                    std::snprintf(date, sizeof date, "03-%02d-26", static_cast<int>(step % 14 + 1));
                    std::memcpy(record + 391, date, 9);
                    const std::uint16_t flags = static_cast<std::uint16_t>(step & 0x3FF);
                    const std::uint16_t old =
                        static_cast<std::uint16_t>(record[458] | record[459] << 8);
                    const std::uint16_t kept = static_cast<std::uint16_t>((old & ~0x3FF) | flags);
                    record[458] = static_cast<std::uint8_t>(kept);
                    record[459] = static_cast<std::uint8_t>(kept >> 8);
                    hold(random);
                    if (::pwrite(users, record, 1024, at) == 1024) {
                        log += "U " + std::to_string(r) + " " + date + " " + std::to_string(flags) +
                               "\n";
                    }
                }
                unlock(users, at, 1024);
            } else if (a < 6) {
                // Post a message to conference 1, as the program does.
                lock(mconf, 0, 1024);
                std::uint8_t number_bytes[4];
                if (::pread(mconf, number_bytes, 4, 47) == 4) {
                    std::int32_t last;
                    std::memcpy(&last, number_bytes, 4);
                    struct stat st {};
                    ::fstat(txt, &st);
                    const off_t offset = st.st_size;
                    const std::string text = "A node's message, step " + std::to_string(step) +
                                             ".\rSecond line.\r" + std::string(1, '\0');
                    lock(txt, offset, static_cast<off_t>(text.size()));
                    const bool written = ::pwrite(txt, text.data(), text.size(), offset) ==
                                         static_cast<ssize_t>(text.size());
                    unlock(txt, offset, static_cast<off_t>(text.size()));
                    ::fstat(hdr, &st);
                    const off_t slot = st.st_size / 1024 * 1024;
                    std::uint8_t h[1024] = {};
                    std::snprintf(reinterpret_cast<char*>(h), 61, "Node Two");
                    std::snprintf(reinterpret_cast<char*>(h + 61), 61, "Sam Sysop");
                    std::snprintf(reinterpret_cast<char*>(h + 122), 61, "Step %ld", step);
                    std::snprintf(reinterpret_cast<char*>(h + 264), 31, "03/15/26 10:00");
                    const std::int32_t off32 = static_cast<std::int32_t>(offset);
                    const std::int32_t len32 = static_cast<std::int32_t>(text.size());
                    const std::int32_t number = last + 1;
                    std::memcpy(h + 295, &off32, 4);
                    std::memcpy(h + 299, &len32, 4);
                    std::memcpy(h + 303, &number, 4);
                    if (written) {
                        lock(hdr, slot, 1024);
                        const bool appended = ::pwrite(hdr, h, 1024, slot) == 1024;
                        unlock(hdr, slot, 1024);
                        if (appended && ::pwrite(mconf, &number, 4, 47) == 4) {
                            // The system's message counter, under its record's lock.
                            lock(sysdat, 0, 4096);
                            std::uint8_t c[2];
                            if (::pread(sysdat, c, 2, 1431) == 2) {
                                const std::uint16_t count =
                                    static_cast<std::uint16_t>((c[0] | c[1] << 8) + 1);
                                c[0] = static_cast<std::uint8_t>(count);
                                c[1] = static_cast<std::uint8_t>(count >> 8);
                                ::pwrite(sysdat, c, 2, 1431);
                            }
                            unlock(sysdat, 0, 4096);
                            log += "P " + std::to_string(number) + "\n";
                        }
                    }
                }
                hold(random);
                unlock(mconf, 0, 1024);
            } else {
                // Hold a conference, system or user record and change nothing.
                std::uniform_int_distribution<int> kind(0, 2);
                const int k = kind(random);
                const int fd = k == 0 ? mconf : k == 1 ? sysdat : users;
                const off_t length = k == 1 ? 4096 : 1024;
                lock(fd, 0, length);
                hold(random);
                unlock(fd, 0, length);
                log += "H\n";
            }
        }
        for (std::size_t done = 0; done < log.size();) {
            const ssize_t n = ::write(report, log.data() + done, log.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        std::_Exit(0);
    }

    // Locks `length` bytes at the end of the file (rounded down to whole
    // records of `unit` bytes) and checks, once the lock is granted, that the
    // end is still there; moves on to the new end when it is not. The offset
    // locked.
    static off_t lock_end(int fd, off_t length, off_t unit) {
        for (;;) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) std::_Exit(4);
            const off_t end = st.st_size / unit * unit;
            lock(fd, end, length);
            if (::fstat(fd, &st) != 0) std::_Exit(4);
            if (st.st_size / unit * unit == end) return end;
            unlock(fd, end, length);
        }
    }

    [[noreturn]] void post_lock_per_access(int stop, int report) const {
        std::mt19937 random(seed_);
        std::uniform_int_distribution<int> writing_ms(0, max_hold_ms_);
        const std::string mwork = (main_ / "MWORK").string();
        const int mconf = ::open((mwork + "/MCONF.DAT").c_str(), O_RDWR);
        const int hdr = ::open((mwork + "/M0001.HDR").c_str(), O_RDWR | O_CREAT, 0666);
        const int txt = ::open((mwork + "/M0001.TXT").c_str(), O_RDWR | O_CREAT, 0666);
        if (mconf < 0 || hdr < 0 || txt < 0) std::_Exit(3);
        std::string log;
        for (;;) {
            pollfd p{stop, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The number: one access of the conference record.
            lock(mconf, 0, 1024);
            std::int32_t number = 0;
            bool numbered = ::pread(mconf, &number, 4, 47) == 4;
            ++number;
            numbered = numbered && ::pwrite(mconf, &number, 4, 47) == 4;
            unlock(mconf, 0, 1024);
            if (!numbered) continue;
            // The text, its bytes locked while they are written.
            const std::string text = node_message_text(number);
            const auto text_size = static_cast<off_t>(text.size());
            const off_t offset = lock_end(txt, text_size, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(writing_ms(random)));
            const bool written = ::pwrite(txt, text.data(), text.size(), offset) ==
                                 static_cast<ssize_t>(text.size());
            unlock(txt, offset, text_size);
            if (!written) continue;
            // The header, in the slot after the last, locked likewise.
            std::uint8_t h[1024] = {};
            std::snprintf(reinterpret_cast<char*>(h), 61, "%s", appending_node_name);
            std::snprintf(reinterpret_cast<char*>(h + 61), 61, "Sam Sysop");
            std::snprintf(reinterpret_cast<char*>(h + 122), 61, "Number %d", number);
            std::snprintf(reinterpret_cast<char*>(h + 264), 31, "03/15/26 10:00");
            const std::int32_t off32 = static_cast<std::int32_t>(offset);
            const std::int32_t len32 = static_cast<std::int32_t>(text.size());
            const std::int32_t to_hash = name_hash("Sam Sysop");
            std::memcpy(h + 295, &off32, 4);
            std::memcpy(h + 299, &len32, 4);
            std::memcpy(h + 303, &number, 4);
            std::memcpy(h + 315, &to_hash, 4);
            const off_t slot = lock_end(hdr, 1024, 1024);
            std::this_thread::sleep_for(std::chrono::milliseconds(writing_ms(random)));
            const bool appended = ::pwrite(hdr, h, 1024, slot) == 1024;
            unlock(hdr, slot, 1024);
            if (appended) log += "P " + std::to_string(number) + "\n";
        }
        for (std::size_t done = 0; done < log.size();) {
            const ssize_t n = ::write(report, log.data() + done, log.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        std::_Exit(0);
    }

    static NodeWork parse(const std::string& text) {
        NodeWork w;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            if (line.starts_with("U ")) {
                int r = 0;
                char date[16] = {};
                unsigned flags = 0;
                if (std::sscanf(line.c_str(), "U %d %15s %u", &r, date, &flags) == 3) {
                    w.users[r] = {date, static_cast<std::uint16_t>(flags)};
                    ++w.user_changes;
                }
            } else if (line.starts_with("P ")) {
                w.posted.push_back(std::atoi(line.c_str() + 2));
            } else if (line == "H") {
                ++w.holds;
            }
        }
        return w;
    }

    std::filesystem::path main_;
    int users_;
    unsigned seed_;
    int max_hold_ms_;
    NodePosting posting_;
    pid_t pid_ = -1;
    int stop_ = -1;
    int report_ = -1;
};

}  // namespace zelmora::reliability
