#include <string_view>

#include "setup/edit_field.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {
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
    // A number shows as many digits as its field has room for, and that is
    // what is saved.
    set_keeps_whole(false);
}

int NumberField::handle_key(int k) {
    static constexpr std::string_view number_chars = "-+0123456789";
    const bool number_char = k > 0 && k < 128 &&
                             (number_chars.find(static_cast<char>(k)) != std::string_view::npos ||
                              (takes_point_ && k == '.'));
    if (!number_char && !is_number_key(k)) return k;
    return EditField::handle_key(k);
}

IntegerField::IntegerField(int column, int row) : NumberField(column, row, 5) {
    takes_point_ = false;
}

}  // namespace zelmora
