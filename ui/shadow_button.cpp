/*
 * Draws a button around a one-row window: the window holds the face, while the edges and shadow
 * are written outside it, on the rows above and below and in the column past its right end. A
 * snapshot of all three rows is taken before the window is shown and put back after it is hidden.
 * Changes of place, colour or pressed state take a visible button off the screen first, whereas a
 * focus change is simply drawn over it.
 */
#include "ui/shadow_button.h"

#include <string>

#include "ui/delay.h"
#include "ui/markup.h"
#include "ui/redraw_around.h"

namespace zelmora {

namespace {
constexpr std::uint8_t lower_half_block = 0xDC;
constexpr std::uint8_t upper_half_block = 0xDF;
}  // namespace

ShadowButton::ShadowButton(int column, int row, std::string_view label)
    : item_(label), window_(column, row + 1, item_.visible_length() + 2, 1) {
    const ColourScheme& scheme = colour_scheme();
    window_.set_frame(blank_frame);
    window_.remove_style(0xFF);
    window_.add_style(scheme.button_style);
    set_colour(scheme.button_colour);
    hot_key_colour_ = scheme.button_hot_key_colour;
}

ShadowButton::~ShadowButton() {
    if (window_.is_visible()) hide();
}

void ShadowButton::move_to(int column, int row) {
    redraw_around(*this, [&] { window_.move_to(column, row); });
}

void ShadowButton::show() {
    const int n = item_.visible_length();
    // Saved only when not yet visible: a redraw, as from set_focused, would otherwise save the
    // button itself as its own background.
    if (!window_.is_visible()) {
        // From the row above the face, the face plus the shadow column and
        // one more.
        area_.save(window_.x() + 1, window_.y(), n + 4, 3);
        window_.show();
    }

    const std::uint8_t t = window_.text_attr();
    // An edge cell is half face and half surroundings, so the face's background serves as its
    // foreground. With face 0x70 over 0x1F, the top edge gets 0x17 and the shadowed bottom edge
    // 0x07.
    const int edge = (window_.face_attr() >> 4) & 0x0F;
    const int under_background = window_.attr_at(0, 1) & 0xF0;

    for (int i = 0; i <= n + 1; ++i) {
        window_.set_text_attr(static_cast<std::uint8_t>((window_.attr_at(i, -1) & 0xF0) | edge));
        window_.put_char(i, -1, lower_half_block);
        // The shadow starts one column in, so cell 0 keeps the background found there; while
        // pressed, the whole row takes that background and shows no shadow.
        const bool on_background = i == 0 || pressed_;
        window_.set_text_attr(
            static_cast<std::uint8_t>(on_background ? under_background | edge : edge));
        window_.put_char(i, 1, upper_half_block);
    }
    if (!pressed_) {
        window_.set_text_attr(0);
        window_.put_char(n + 2, 0, ' ');
        window_.put_char(n + 2, 1, ' ');
    }
    window_.set_text_attr(t);
    draw_face();
}

void ShadowButton::hide() {
    if (!window_.is_visible()) return;
    window_.hide();
    // The snapshot reports a 0-based position and restore takes a 1-based one.
    area_.restore(area_.column() + 1, area_.row() + 1, true);
}

void ShadowButton::draw_face() {
    // write can leave the window in the label's last colour, so the current one is kept to be put
    // back.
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

std::uint8_t ShadowButton::colour() const {
    return window_.text_attr();
}

void ShadowButton::set_colour(std::uint8_t c) {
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

std::uint8_t ShadowButton::hot_key_colour() const {
    return hot_key_colour_;
}

void ShadowButton::set_hot_key_colour(std::uint8_t c) {
    redraw_around(*this, [&] { hot_key_colour_ = c; });
}

void ShadowButton::flash(int ms) {
    press();
    delay(ms);
    release();
    delay(ms);
}

void ShadowButton::press() {
    if (pressed_) return;
    hide();
    // x() and y() are 0-based but move_to is 1-based: +1 keeps the row, +2 goes one column right.
    window_.move_to(window_.x() + 2, window_.y() + 1);
    pressed_ = true;
    show();
}

void ShadowButton::release() {
    if (!pressed_) return;
    hide();
    // A 0-based x() passed as a 1-based column is one column to the left, which undoes the move in
    // press.
    window_.move_to(window_.x(), window_.y() + 1);
    pressed_ = false;
    show();
}

void ShadowButton::set_focused(bool on) {
    focused_ = on;
    if (window_.is_visible()) show();
}

bool ShadowButton::focused() const {
    return focused_;
}

std::uint8_t ShadowButton::focus_colour() const {
    return focus_colour_;
}

}  // namespace zelmora
