/*
 * Runs terminal output through libvterm so that cells, row text and the cursor can be read back.
 * Bytes given to feed() update the emulated screen and, through a callback, the cursor fields. The
 * emulator reads UTF-8, so CP437 output has to go through cp437_terminal_stream() first.
 */
#include "tests/support/emulated_screen.h"

#include <vterm.h>

#include "platform/cp437.h"
#include "tests/support/vterm_cells.h"

namespace zelmora::test {

struct EmulatedScreen::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this table, so it must live as long as the terminal.
    VTermScreenCallbacks callbacks{};
    ~Emulator() {
        if (vt) vterm_free(vt);
    }
};

struct EmulatedScreenCallbacks {
    static int movecursor(VTermPos pos, VTermPos, int, void* user) {
        auto* screen = static_cast<EmulatedScreen*>(user);
        screen->cursor_row_ = pos.row;
        screen->cursor_column_ = pos.col;
        return 1;
    }
};

EmulatedScreen::EmulatedScreen(int columns, int rows)
    : emulator_(std::make_unique<Emulator>()), columns_(columns), rows_(rows) {
    emulator_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(emulator_->vt, 1);
    emulator_->screen = vterm_obtain_screen(emulator_->vt);
    emulator_->callbacks.movecursor = EmulatedScreenCallbacks::movecursor;
    // The callback gets this object's address back, so the object must not move.
    vterm_screen_set_callbacks(emulator_->screen, &emulator_->callbacks, this);
    vterm_screen_reset(emulator_->screen, 1);
}

EmulatedScreen::~EmulatedScreen() = default;

void EmulatedScreen::feed(std::string_view bytes) {
    vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
}

ScreenCell EmulatedScreen::cell(int column, int row) const {
    return vterm_cell(emulator_->screen, column, row);
}

std::string EmulatedScreen::row_text(int row) const {
    return vterm_row_text(emulator_->screen, columns_, row);
}

std::string cp437_terminal_stream(std::string_view bytes) {
    std::string out;
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Escape sequences are ASCII and pass unchanged; 0xDB becomes U+2588, three bytes.
        if (b < 0x80)
            out += byte;
        else
            out += utf8(platform::cp437_to_unicode(b));
    }
    return out;
}

}  // namespace zelmora::test
