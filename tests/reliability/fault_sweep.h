#pragma once
// Runs zelmora-faulty (the program with the test-only fault injector linked
// in) with a plan that fails the n-th open, read, write, seek or lock, and
// reads back how many calls of each kind it made.

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_io.h"
#include "tests/support/terminal_session.h"

namespace zelmora::reliability {

inline constexpr std::array<const char*, 7> call_kinds = {"open", "read", "write", "seek",
                                                          "lock", "sync", "close"};
inline constexpr std::array<const char*, 3> fault_errnos = {"ENOSPC", "EIO", "EACCES"};

struct FaultRun {
    test::ProcessResult result;
    std::map<std::string, long> calls;  // by kind, as the injector counted them
    bool fired = false;
};

// `plan` empty: no fault, counting only.
inline FaultRun run_faulty(const std::string& program,
                           const std::vector<std::string>& argv_after_binary,
                           std::vector<std::string> environment, const std::string& plan,
                           const std::string& report_path) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), argv_after_binary.begin(), argv_after_binary.end());
    if (!plan.empty()) environment.push_back("ZEL_FAULT_PLAN=" + plan);
    environment.push_back("ZEL_FAULT_REPORT=" + report_path);
    std::remove(report_path.c_str());
    FaultRun run;
    run.result = test::run_without_terminal(argv, environment);
    std::istringstream report(test::read_file(report_path));
    std::string item;
    while (report >> item) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = item.substr(0, eq);
        const long value = std::atol(item.c_str() + eq + 1);
        if (name == "fired") {
            run.fired = value != 0;
        } else {
            run.calls[name] = value;
        }
    }
    std::remove(report_path.c_str());
    return run;
}

// n from 1 to count + 1 (one past the last call: the fault never fires), at
// most `cap` of them spread evenly, always with the first and the last.
inline std::vector<long> sweep_points(long count, long cap = 40) {
    std::vector<long> points;
    const long last = count + 1;
    if (last <= cap) {
        for (long n = 1; n <= last; ++n)
            points.push_back(n);
        return points;
    }
    for (long i = 0; i < cap; ++i)
        points.push_back(1 + (last - 1) * i / (cap - 1));
    return points;
}

}  // namespace zelmora::reliability
