#include "ui/shadow_button.h"

namespace zelmora {

namespace {
constexpr std::uint8_t lower_half_block = 0xDC;
constexpr std::uint8_t upper_half_block = 0xDF;
}  // namespace

ShadowButton::ShadowButton(int column, int row, std::string_view label)
    : Button(column, row, label) {
    window_.move_to(column, row + 1);
}

ShadowButton::~ShadowButton() {
    if (window_.is_visible()) ShadowButton::hide();
}

void ShadowButton::show() {
    const int n = item_.visible_length();
    if (!window_.is_visible()) {
        // From the row above the face, the face plus the shadow column and
        // one more.
        area_.save(window_.x() + 1, window_.y(), n + 4, 3);
        window_.show();
    }

    const std::uint8_t t = window_.text_attr();
    const int edge = (window_.face_attr() >> 4) & 0x0F;
    const int under_background = window_.attr_at(0, 1) & 0xF0;

    for (int i = 0; i <= n + 1; ++i) {
        window_.set_text_attr(static_cast<std::uint8_t>((window_.attr_at(i, -1) & 0xF0) | edge));
        window_.put_char(i, -1, lower_half_block);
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
    area_.restore(area_.column() + 1, area_.row() + 1, true);
}

}  // namespace zelmora
