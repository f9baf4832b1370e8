#pragma once
// The report of an error the program cannot recover from.
//
// fatal_error formats its message and hands it to a process-wide handler,
// then ends the program with exit code 1. Until the settings exist the plain
// handler writes the message to standard output; afterwards the entry
// routine installs one that shows it in a box. std::exit, not _exit, ends the
// program, so exit handlers (the terminal restore, the close of open BBS
// files) still run.

#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace zelmora::platform {

// The largest message fatal_error formats; longer ones are cut.
inline constexpr std::size_t fatal_message_capacity = 2048;
// The most the plain handler writes.
inline constexpr std::size_t plain_fatal_message_limit = 1024;

// Receives the formatted message. It should not return; when it does, the
// program ends with exit code 1 all the same. A test handler may throw.
using FatalErrorHandler = void (*)(const char* message);

void set_fatal_error_handler(FatalErrorHandler handler);
void reset_fatal_error_handler();
FatalErrorHandler fatal_error_handler();

// Writes at most plain_fatal_message_limit bytes of the message, its control
// characters made harmless (printable_text.h), and a line end to standard
// output.
void plain_fatal_error_handler(const char* message);

// What the next fatal error cannot say in its box: the host path, the
// system's reason, the configuration key. The line is written to standard
// error once the box is gone (and the terminal given back), before the
// program ends.
void set_fatal_error_cause(std::string_view line);

}  // namespace zelmora::platform

namespace zelmora {

[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void vfatal_error(const char* format, std::va_list args);

}  // namespace zelmora
