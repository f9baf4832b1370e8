// Linked only into zelmora-faulty, the test build of the program (the
// product binary never contains it): at start-up it reads a fault plan from
// ZEL_FAULT_PLAN and makes the n-th file call of one kind fail.
//
//   ZEL_FAULT_PLAN=<call>:<n>:<errno>[:sticky][:<file>]
//     call    open, read, write, seek (a position or a length asked too),
//             lock, probe (whether the file system takes locks), sync or
//             close
//     n       1 for the first such call
//     errno   ENOSPC, EIO, EACCES (or a number); KILL: instead of failing,
//             the program is killed there (SIGKILL), as by kill -9; HOLD:
//             the call waits, then goes ahead, until the file named by
//             ZEL_FAULT_RELEASE exists (a test looks at the program there);
//             without ZEL_FAULT_RELEASE it goes ahead at once
//     sticky  every later call of that kind fails too (a disk that stays full)
//     file    only calls on a file whose host path contains this text, in
//             any case (USERS.DAT, M0001, .LOG ...)
//   ZEL_FAULT_HELD=<host path>
//     created (empty) when the HOLD begins: the test learns that the program
//     has come to that call, and may act on it before or after the release
//   ZEL_FAULT_REPORT=<host path>
//     at exit, one line "open=<n> read=<n> write=<n> seek=<n> lock=<n>
//     probe=<n> sync=<n> close=<n> fired=<0|1>" with the calls that passed
//     the file filter

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/fault_injection.h"

namespace {

using zelmora::platform::FaultPoint;
using zelmora::platform::FileCall;

constexpr const char* call_names[] = {"open", "read",  "write", "seek",
                                      "lock", "probe", "sync",  "close"};
constexpr int call_kinds = 8;

// The plan's "errno" for a kill instead of a failure, and for a wait.
constexpr int kill_here = -9;
constexpr int hold_here = -10;

void hold_until_released() {
    if (const char* held = std::getenv("ZEL_FAULT_HELD")) {
        if (std::FILE* f = std::fopen(held, "w")) std::fclose(f);
    }
    const char* release = std::getenv("ZEL_FAULT_RELEASE");
    if (release == nullptr) return;
    while (::access(release, F_OK) != 0)
        ::usleep(10000);
}

struct Plan {
    int call = -1;
    long n = 0;
    int error = 0;
    bool sticky = false;
    std::string file;  // upper-cased
};

// Never destroyed: files are still used (and closed) by exit handlers.
Plan& g_plan = *new Plan;
std::atomic<long> g_counts[call_kinds];
std::atomic<bool> g_fired{false};

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool on_planned_file(const FaultPoint& point) {
    if (g_plan.file.empty()) return true;
    std::string path(point.path);
    if (path.empty() && point.fd >= 0) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", point.fd);
        char target[4096];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n > 0) path.assign(target, static_cast<std::size_t>(n));
    }
    return upper(path).find(g_plan.file) != std::string::npos;
}

int planned_fault(const FaultPoint& point) {
    if (!on_planned_file(point)) return 0;
    const int kind = static_cast<int>(point.call);
    const long seen = g_counts[kind].fetch_add(1) + 1;
    if (kind != g_plan.call) return 0;
    if (seen == g_plan.n || (g_plan.sticky && seen > g_plan.n)) {
        g_fired.store(true);
        if (g_plan.error == kill_here) ::kill(::getpid(), SIGKILL);
        if (g_plan.error == hold_here) {
            hold_until_released();
            return 0;
        }
        return g_plan.error;
    }
    return 0;
}

int errno_named(std::string_view name) {
    if (name == "KILL") return kill_here;
    if (name == "HOLD") return hold_here;
    if (name == "ENOSPC") return ENOSPC;
    if (name == "EIO") return EIO;
    if (name == "EACCES") return EACCES;
    if (name == "EROFS") return EROFS;
    if (name == "ENOLCK") return ENOLCK;
    return std::atoi(std::string(name).c_str());
}

std::string_view field(std::string_view& rest) {
    const std::size_t colon = rest.find(':');
    std::string_view f = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    return f;
}

// Registered before main, so it runs after every exit handler the program
// registers later: the counts include the files closed at exit.
void write_report() {
    const char* report = std::getenv("ZEL_FAULT_REPORT");
    if (report == nullptr) return;
    if (std::FILE* f = std::fopen(report, "w")) {
        for (int i = 0; i < call_kinds; ++i)
            std::fprintf(f, "%s=%ld ", call_names[i], g_counts[i].load());
        std::fprintf(f, "fired=%d\n", g_fired.load() ? 1 : 0);
        std::fclose(f);
    }
}

struct Installer {
    Installer() {
        std::atexit(write_report);
        const char* text = std::getenv("ZEL_FAULT_PLAN");
        if (text == nullptr) {
            zelmora::platform::set_fault_hook(planned_fault);  // counting only
            return;
        }
        std::string_view rest(text);
        const std::string_view call = field(rest);
        for (int i = 0; i < call_kinds; ++i) {
            if (call == call_names[i]) g_plan.call = i;
        }
        g_plan.n = std::atol(std::string(field(rest)).c_str());
        g_plan.error = errno_named(field(rest));
        while (!rest.empty()) {
            const std::string_view f = field(rest);
            if (f == "sticky") {
                g_plan.sticky = true;
            } else {
                g_plan.file = upper(f);
            }
        }
        if (g_plan.call < 0 || g_plan.n < 1 ||
            (g_plan.error <= 0 && g_plan.error != kill_here && g_plan.error != hold_here)) {
            std::fprintf(stderr, "zelmora-faulty: bad ZEL_FAULT_PLAN \"%s\"\n", text);
            std::_Exit(125);
        }
        zelmora::platform::set_fault_hook(planned_fault);
    }
};

Installer g_installer;

}  // namespace
