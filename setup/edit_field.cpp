/*
 * Keeps the screen view of a TextBuffer in step with its text and cursor. EditField::handle_key
 * changes only the buffer or the insert mode; the next draw corrects the scroll offset and then
 * paints from it. Changes of place, width or capacity go through redraw_around, which takes a
 * shown field off the screen first, while new colours and fill characters are simply painted over.
 * A hidden field stays hidden through both.
 */
#include "setup/edit_field.h"

#include <algorithm>

#include "platform/cursor.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {
constexpr std::uint8_t left_arrow = 0x11;
constexpr std::uint8_t right_arrow = 0x10;
}  // namespace

// The window is as wide as the text cells and starts at the left arrow cell;
// the right arrow cell is drawn just past it. A window of that width keeps
// its place on the screen where a field ends in column 80, which a window
// wide enough for both arrows (and its shadow margin) would not.
EditField::EditField(int column, int row, int capacity, int width)
    : TextBuffer(capacity),
      window_(column, row, width == 0 ? capacity : width, 1),
      width_(width == 0 ? capacity : width) {
    const EditFieldDefaults& defaults = edit_field_defaults();
    text_colour_ = defaults.text_colour;
    fill_colour_ = defaults.fill_colour;
    arrow_colour_ = defaults.arrow_colour;
    fill_char_ = defaults.fill_char;
    insert_mode_ = defaults.insert_mode;
    window_.set_frame(blank_frame);
    // With no style set the field does not save the screen under it; NumberField and PathField add
    // SaveUnder in their constructors, before any draw.
    window_.remove_style(0xFF);
    saved_cursor_column_ = platform::cursor_column();
    saved_cursor_row_ = platform::cursor_row();
}

EditField::~EditField() {
    hide();
    platform::set_cursor_position(saved_cursor_column_, saved_cursor_row_);
}

// Hiding comes before the change because draw saves the cell under the right arrow only when the
// window was hidden; a field moved while shown would later restore the old cell. draw is virtual,
// so NumberField's '#' row survives a change.
template <typename Change>
void EditField::redraw_around(Change&& change) {
    const bool was_visible = is_visible();
    if (was_visible) hide();
    change();
    if (was_visible) draw();
}

void EditField::redraw_if_visible() {
    if (is_visible()) draw();
}

void EditField::set_insert_mode(bool on) {
    insert_mode_ = on;
}

void EditField::set_width(int w) {
    redraw_around([&] {
        width_ = w;
        // x() and y() count from 0, set_bounds from 1.
        window_.set_bounds(window_.x() + 1, window_.y() + 1, w, 1);
    });
}

void EditField::resize(int n) {
    redraw_around([&] { set_capacity(n); });
}

void EditField::move_to(int column, int row) {
    redraw_around([&] { window_.move_to(column, row); });
}

int EditField::column() const {
    return window_.x() + 1;
}

int EditField::row() const {
    return window_.y() + 1;
}

void EditField::draw() {
    if (!window_.is_visible()) {
        // Saved once per showing, before the arrow cell is painted; saving on a redraw would take
        // the field's own arrow for the background. At column 10 with width 5, this is cell 16.
        if (window_.style() & SaveUnder)
            right_arrow_under_.save(column() + width_ + 1, row(), 1, 1);
        window_.show();
    }

    keep_cursor_in_view();
    const int c = cursor();

    const std::uint8_t kept = window_.text_attr();
    window_.set_text_attr(arrow_colour_);
    // A blank is written where no arrow is due, to wipe one left by an earlier draw.
    window_.put_char(0, 0, scroll_offset_ > 0 ? left_arrow : ' ');
    window_.put_char(width_ + 1, 0, scroll_offset_ + width_ < length() ? right_arrow : ' ');

    const std::string_view text = buffer();
    for (int k = 1; k <= width_; ++k) {
        const int at = scroll_offset_ + k - 1;
        if (at < length()) {
            window_.set_text_attr(text_colour_);
            window_.put_char(k, 0, static_cast<std::uint8_t>(text[static_cast<std::size_t>(at)]));
        } else {
            window_.set_text_attr(fill_colour_);
            window_.put_char(k, 0, fill_char_);
        }
    }
    window_.set_text_attr(kept);
    // At column 10 with offset 3, a cursor at 8 lands on 10 + 1 + 8 - 3 = 16.
    platform::set_cursor_position(column() + 1 + c - scroll_offset_, row());
}

void EditField::keep_cursor_in_view() {
    // With width 5 and offset 0, a cursor at 8 moves the offset to 3.
    const int c = cursor();
    if (c > scroll_offset_ + width_) {
        scroll_offset_ = c - width_;
    } else if (c < scroll_offset_) {
        scroll_offset_ = c;
    }
    // A text that got shorter comes back into view from its start, as far
    // as the cursor allows: a field showing "2" of "12" behind its left
    // arrow would show another number.
    const int room = std::max(length(), c) - width_;
    // With width 5 and offset 3, a text cut to 6 characters with the cursor at its end gives room
    // 1, so the offset drops to 1. Taking the larger of length and cursor keeps the cursor in
    // view.
    if (scroll_offset_ > 0 && room < scroll_offset_) scroll_offset_ = std::max(0, room);
}

void EditField::hide() {
    if (!window_.is_visible()) return;
    window_.hide();
    right_arrow_under_.restore(right_arrow_under_.column() + 1, right_arrow_under_.row() + 1, true);
}

bool EditField::is_visible() const {
    return window_.is_visible();
}

int EditField::handle_key(int k) {
    switch (k) {
        case key::backspace:
            backspace();
            return 0;
        case key::ctrl('T'):
            delete_word();
            return 0;
        case key::ctrl('Y'):
            clear();
            return 0;
        case key::home:
            home();
            return 0;
        case key::left:
            cursor_left();
            return 0;
        case key::right:
            cursor_right();
            return 0;
        case key::end:
            end();
            return 0;
        case key::ins:
            insert_mode_ = !insert_mode_;
            return 0;
        case key::del:
            delete_chars(1);
            return 0;
        case key::ctrl_left:
            word_left();
            return 0;
        case key::ctrl_right:
            word_right();
            return 0;
        case key::ctrl_end:
            delete_chars(length() - cursor());
            return 0;
        case key::ctrl_home: {
            // Taken before home() moves the cursor: at 3 in "abcdef", three characters go and
            // "def" is left.
            const int before = cursor();
            home();
            delete_chars(before);
            return 0;
        }
        default:
            break;
    }
    if (k >= 32 && k <= 127) {
        // Overwriting deletes, then inserts: X typed at 1 in "abc" gives "ac", then "aXc".
        if (!insert_mode_) delete_chars(1);
        insert_char(static_cast<char>(k));
        cursor_right();
        return 0;
    }
    return k;
}

std::uint8_t EditField::fill_char() const {
    return fill_char_;
}

void EditField::set_fill_char(std::uint8_t c) {
    fill_char_ = c;
    redraw_if_visible();
}

std::uint8_t EditField::text_colour() const {
    return text_colour_;
}
std::uint8_t EditField::fill_colour() const {
    return fill_colour_;
}
std::uint8_t EditField::arrow_colour() const {
    return arrow_colour_;
}

void EditField::set_text_colour(std::uint8_t a) {
    text_colour_ = a;
    redraw_if_visible();
}

void EditField::set_fill_colour(std::uint8_t a) {
    fill_colour_ = a;
    redraw_if_visible();
}

void EditField::set_arrow_colour(std::uint8_t a) {
    arrow_colour_ = a;
    redraw_if_visible();
}

void EditField::set_background(int b) {
    const auto on = [b](std::uint8_t a) {
        // The low four bits of b replace the high half: b = 4 turns 0x1F into 0x4F.
        return static_cast<std::uint8_t>(((b & 0x0F) << 4) | (a & 0x0F));
    };
    text_colour_ = on(text_colour_);
    fill_colour_ = on(fill_colour_);
    arrow_colour_ = on(arrow_colour_);
    redraw_if_visible();
}

}  // namespace zelmora
