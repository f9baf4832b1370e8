/*
 * Draws a menu item's text in a one-row window as wide as the text's shown length. Changes to what
 * is drawn go through redraw_around, whose virtual show and hide let a derived item redraw its own
 * look.
 */
#include "ui/label.h"

#include <string>

#include "ui/markup.h"
#include "ui/redraw_around.h"

namespace zelmora {

// item_ is declared before window_, so its length is ready when the window is sized.
Label::Label(int column, int row, std::string_view label)
    : item_(label), window_(column, row, item_.visible_length(), 1) {
    window_.set_frame(blank_frame);
    window_.remove_style(0xFF);
    window_.add_style(SaveUnder);
    window_.set_text_attr(0x1F);
    window_.set_face_attr(0x1F);
    window_.set_frame_attr(0x1F);
}

Label::~Label() {
    if (window_.is_visible()) Label::hide();
}

void Label::move_to(int column, int row) {
    redraw_around(*this, [&] { window_.move_to(column, row); });
}

void Label::show() {
    window_.show();
    std::string expanded;
    expand_hot_keys(expanded, hot_key_colour_, item_.label());
    // Put back after the write, so codes in the label cannot change the colour the next show
    // starts from.
    const std::uint8_t t = window_.text_attr();
    // Column 1 is the first cell of a window without a left frame.
    window_.write(1, 0, expanded);
    window_.set_text_attr(t);
}

void Label::hide() {
    window_.hide();
}

std::uint8_t Label::colour() const {
    return window_.text_attr();
}

std::uint8_t Label::hot_key_colour() const {
    return hot_key_colour_;
}

void Label::set_hot_key_colour(std::uint8_t c) {
    redraw_around(*this, [&] { hot_key_colour_ = c; });
}

}  // namespace zelmora
