#pragma once
// fatal_error in tests: a handler that records the message and throws it,
// so that a test sees what a sysop would read and goes on.

#include <stdexcept>
#include <string>

#include "platform/fatal_error.h"

namespace zelmora::test {

// What fatal_error reported.
struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message of the last report through throwing_fatal_handler.
inline std::string& last_fatal_message() {
    static std::string message;
    return message;
}

[[noreturn]] inline void throwing_fatal_handler(const char* message) {
    last_fatal_message() = message;
    throw FatalReport(message);
}

// Installs throwing_fatal_handler for the scope, with no message seen yet.
class ThrowingFatalErrors {
  public:
    ThrowingFatalErrors() {
        last_fatal_message().clear();
        platform::set_fatal_error_handler(throwing_fatal_handler);
    }
    ~ThrowingFatalErrors() { platform::reset_fatal_error_handler(); }
    ThrowingFatalErrors(const ThrowingFatalErrors&) = delete;
    ThrowingFatalErrors& operator=(const ThrowingFatalErrors&) = delete;
};

}  // namespace zelmora::test
