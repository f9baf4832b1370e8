#include "app/setup_driver.h"

#include "config/settings.h"
#include "platform/headless.h"
#include "setup/setup_screen.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace zelmora {

namespace {

constexpr int exit_done = 0;

// Asked once when the first key does not come: Yes goes on, No or no answer
// ends the setup program.
bool sysop_is_awake() {
    MessageBox box;
    box.set_frame(block_frame);
    box.set_title("%s", "Zelmora - Keyboard timeout");
    box.set_message("%s", "Are you awake?");
    return box.ask(keyboard_guard_seconds);
}

}  // namespace

int run_setup(Settings& settings) {
    // Headless no key can ever come, so the guard's question would answer
    // No at once. The sysop who typed -S with no usable terminal is told
    // why nothing happened, instead of a silent end.
    if (platform::is_headless()) {
        MessageBox box;
        box.set_frame(block_frame);
        box.set_title("%s", "Zelmora - Setup");
        box.set_message("%s", "The setup program needs a terminal");
        box.show();
        return exit_done;
    }

    SetupScreen screen(settings);
    screen.draw();
    // The BBS was not found: the node main path is what the sysop needs
    // first, and it lives behind the System/Options button.
    if (settings.status() == SettingsStatus::bbs_missing) screen.handle_key(alt_key_code('S'));

    const KeyCode first = wait_key_timeout(keyboard_guard_seconds);
    if (first != 0) {
        push_key(first);
    } else if (!sysop_is_awake()) {
        screen.hide();
        return exit_done;
    }

    for (;;) {
        const KeyCode answer = screen.handle_key(read_key());
        if (answer == key::enter || answer == key::esc) break;
    }
    screen.hide();
    return exit_done;
}

}  // namespace zelmora
