#include <string_view>

#include "setup/edit_field.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {
constexpr std::uint8_t overflow_mark = '#';

// The keys that move within a number or delete from it.
bool is_number_key(int k) {
    switch (k) {
        case key::backspace:
        case key::ctrl('T'):
        case key::home:
        case key::left:
        case key::right:
        case key::end:
        case key::del:
        case key::ctrl_left:
        case key::ctrl_right:
            return true;
        default:
            return false;
    }
}
}  // namespace

NumberField::NumberField(int column, int row, int n) : EditField(column, row, n, n) {
    window().add_style(SaveUnder);
}

int NumberField::handle_key(int k) {
    static constexpr std::string_view number_chars = "-+0123456789";
    const bool number_char = k > 0 && k < 128 &&
                             (number_chars.find(static_cast<char>(k)) != std::string_view::npos ||
                              (takes_point_ && k == '.'));
    if (!number_char && !is_number_key(k)) return k;
    return EditField::handle_key(k);
}

void NumberField::draw() {
    EditField::draw();
    if (length() <= width()) return;
    // A number of more digits than the field has cells would show as the
    // digits that fit, which read as a different number: it shows as a row
    // of '#' until the sysop has made it fit. The arrows still say that the
    // text goes on, and what he does not edit is saved as it was.
    Window& w = window();
    const std::uint8_t kept = w.text_attr();
    w.set_text_attr(text_colour());
    for (int k = 1; k <= width(); ++k)
        w.put_char(k, 0, overflow_mark);
    w.set_text_attr(kept);
}

IntegerField::IntegerField(int column, int row) : NumberField(column, row, 5) {
    takes_point_ = false;
}

}  // namespace zelmora
