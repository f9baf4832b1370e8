#include "tests/support/emulated_screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace zelmora::test {

struct EmulatedScreen::Emulator {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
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
    vterm_screen_set_callbacks(emulator_->screen, &emulator_->callbacks, this);
    vterm_screen_reset(emulator_->screen, 1);
}

EmulatedScreen::~EmulatedScreen() = default;

void EmulatedScreen::feed(std::string_view bytes) {
    vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
}

ScreenCell EmulatedScreen::cell(int column, int row) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(emulator_->screen, VTermPos{row, column}, &raw);
    ScreenCell out;
    out.ch = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
    out.bold = raw.attrs.bold != 0;
    out.reverse = raw.attrs.reverse != 0;
    if (VTERM_COLOR_IS_INDEXED(&raw.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&raw.fg))
        out.foreground = raw.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&raw.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&raw.bg))
        out.background = raw.bg.indexed.idx;
    return out;
}

std::string EmulatedScreen::row_text(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c)
        text += utf8(cell(c, row).ch);
    return text;
}

std::string cp437_terminal_stream(std::string_view bytes) {
    std::string out;
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            out += byte;
        else
            out += utf8(platform::cp437_to_unicode(b));
    }
    return out;
}

}  // namespace zelmora::test
