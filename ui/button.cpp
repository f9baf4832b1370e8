#include "ui/button.h"

#include <string>

#include "ui/delay.h"
#include "ui/markup.h"
#include "ui/redraw_around.h"

namespace zelmora {

Button::Button(int column, int row, std::string_view label) : Label(column, row, label) {
    const ColourScheme& scheme = colour_scheme();
    window_.set_bounds(column, row, item_.visible_length() + 2, 1);
    window_.remove_style(0xFF);
    window_.add_style(scheme.button_style);
    Button::set_colour(scheme.button_colour);
    Label::set_hot_key_colour(scheme.button_hot_key_colour);
}

Button::~Button() {
    if (window_.is_visible()) Label::hide();
}

void Button::draw_face() {
    const std::uint8_t t = window_.text_attr();
    std::string expanded;
    expand_hot_keys(expanded, hot_key_colour_, item_.label());
    // Without a left frame, write column 2 is face cell 1: cell 0 is the
    // left focus marker.
    window_.write(2, 0, expanded);
    window_.set_text_attr(focus_colour_);
    const int right = item_.visible_length() + 1;
    window_.put_char(0, 0, focused_ ? focus_marker_left : ' ');
    window_.put_char(right, 0, focused_ ? focus_marker_right : ' ');
    window_.set_text_attr(t);
}

void Button::show() {
    window_.show();
    draw_face();
}

void Button::set_colour(std::uint8_t c) {
    redraw_around(*this, [&] {
        window_.set_text_attr(c);
        window_.set_face_attr(c);
        window_.set_frame_attr(c);
        // The face's background in both halves, with the foreground's
        // intensity flipped so the markers stand out: 0x70 gives 0x7F.
        const int background = (c >> 4) & 0x0F;
        focus_colour_ = static_cast<std::uint8_t>(((background << 4) | background) ^ 0x08);
    });
}

void Button::flash(int ms) {
    press();
    delay(ms);
    release();
    delay(ms);
}

// Pressing and releasing show the button whether or not it was shown;
// hiding a hidden button does nothing.
void Button::press() {
    if (pressed_) return;
    hide();
    window_.move_to(window_.x() + 2, window_.y() + 1);
    pressed_ = true;
    show();
}

void Button::release() {
    if (!pressed_) return;
    hide();
    window_.move_to(window_.x(), window_.y() + 1);
    pressed_ = false;
    show();
}

void Button::set_focused(bool on) {
    focused_ = on;
    if (window_.is_visible()) show();
}

bool Button::focused() const {
    return focused_;
}
std::uint8_t Button::focus_colour() const {
    return focus_colour_;
}

}  // namespace zelmora
