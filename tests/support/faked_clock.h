#pragma once
// The environment that runs a program under libfaketime, so that an end-to-
// end test sets its date, or lets its clock run faster: a question that waits
// 10 seconds of the program's clock then takes 1 second of the test's at
// "+0 x10". The program itself reads no test-only setting.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::test {

inline std::string faketime_library() {
    for (const char* candidate :
         {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
          "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
          "/usr/lib64/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
          "/usr/local/lib/faketime/libfaketime.so.1"}) {
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return {};
}

// NAME=VALUE entries for SessionOptions::environment or run_without_terminal:
// `setting` is a FAKETIME value such as "+0 x10" or "@2026-12-22 08:00:00".
inline std::vector<std::string> faked_clock(std::string_view setting) {
    std::vector<std::string> env = {"LD_PRELOAD=" + faketime_library(),
                                    "FAKETIME=" + std::string(setting)};
    // A sanitizer build must not insist on coming first in the library list.
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS"); old != nullptr && *old != '\0') {
        asan = std::string(old) + ":" + asan;
    }
    env.push_back("ASAN_OPTIONS=" + asan);
    return env;
}

}  // namespace zelmora::test
