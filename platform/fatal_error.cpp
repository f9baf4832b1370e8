#include "platform/fatal_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/printable_text.h"
#include "platform/terminal_renderer.h"

namespace zelmora::platform {

namespace {
std::atomic<FatalErrorHandler> g_handler{plain_fatal_error_handler};
// Set while a handler runs: a handler that fails fatally itself (a box that
// cannot be drawn) falls back to the plain form instead of recursing.
std::atomic<bool> g_reporting{false};

std::string& fatal_cause() {
    static std::string cause;
    return cause;
}
}  // namespace

void set_fatal_error_cause(std::string_view line) {
    fatal_cause() = std::string(line);
}

void set_fatal_error_handler(FatalErrorHandler handler) {
    g_handler.store(handler != nullptr ? handler : plain_fatal_error_handler);
}

void reset_fatal_error_handler() {
    g_handler.store(plain_fatal_error_handler);
}

FatalErrorHandler fatal_error_handler() {
    return g_handler.load();
}

void plain_fatal_error_handler(const char* message) {
    // Written on the alternate screen, the message would vanish with it.
    stop_console();
    std::size_t length = std::strlen(message);
    if (length > plain_fatal_message_limit) length = plain_fatal_message_limit;
    std::string_view text(message, length);
    if (text.ends_with('\n')) text.remove_suffix(1);
    // The message names files and records from data: no byte of it may
    // steer the terminal.
    const std::string shown = printable_text(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace zelmora::platform

namespace zelmora {

namespace {

[[noreturn]] void report(const char* message) {
    platform::FatalErrorHandler handler = platform::fatal_error_handler();
    if (platform::g_reporting.exchange(true)) handler = platform::plain_fatal_error_handler;
    struct Reset {
        ~Reset() { platform::g_reporting.store(false); }
    } reset;
    handler(message);
    if (!platform::fatal_cause().empty()) {
        platform::stop_console();
        const std::string shown = platform::printable_text(platform::fatal_cause());
        std::fprintf(stderr, "%s\n", shown.c_str());
        std::fflush(stderr);
    }
    std::exit(1);
}

}  // namespace

void vfatal_error(const char* format, std::va_list args) {
    char message[platform::fatal_message_capacity];
    std::vsnprintf(message, sizeof message, format, args);
    report(message);
}

void fatal_error(const char* format, ...) {
    char message[platform::fatal_message_capacity];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    report(message);
}

}  // namespace zelmora
