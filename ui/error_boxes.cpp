#include "ui/error_boxes.h"

#include <cstdio>
#include <string>

#include "platform/cursor.h"
#include "platform/fatal_error.h"
#include "platform/headless.h"
#include "platform/terminal_renderer.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zelmora {

namespace {

// Shows the box, waits up to `seconds` for a key and removes the box again.
void show_for(const char* title, std::string_view message, int seconds) {
    MessageBox box;
    box.set_frame(block_frame);
    box.set_title("%s", title);
    // The message may carry text the sysop typed; it is data, never a format.
    const std::string text(message);
    box.set_message("%s", text.c_str());
    platform::hide_cursor();
    box.show();
    wait_key_timeout(seconds);
    box.hide();
    platform::show_cursor();
    // The program ends right after these boxes, and the screen they were on
    // goes with the terminal's alternate screen: leave the message where the
    // sysop can still read it. (Headless, the box has already written it.)
    if (platform::console_active()) {
        platform::stop_console();
        std::fprintf(stderr, "%s\n", box.report_line().c_str());
        std::fflush(stderr);
    }
}

}  // namespace

void show_command_line_error(std::string_view message) {
    show_for("Command-line Error", message, command_line_error_seconds);
}

void show_fatal_error_box(const char* message) {
    show_for("Zelmora - Error", message, fatal_error_seconds);
}

void install_fatal_error_box() {
    platform::set_fatal_error_handler(show_fatal_error_box);
}

}  // namespace zelmora
