/*
 * Lets an EditField be redrawn and scrolled without taking the screen cursor away from the field
 * being typed in.
 */
#include "setup/display_field.h"

#include "platform/cursor.h"

namespace zelmora {

DisplayField::DisplayField(int column, int row, int capacity, int width)
    : EditField(column, row, capacity, width) {}

void DisplayField::draw() {
    // Read first, because EditField::draw ends by moving the cursor here.
    const int column = platform::cursor_column();
    const int row = platform::cursor_row();
    platform::hide_cursor();
    EditField::draw();
    platform::set_cursor_position(column, row);
    platform::show_cursor();
}

int DisplayField::handle_key(int key) {
    const int answer = EditField::handle_key(key);
    keep_cursor_in_view();
    return answer;
}

}  // namespace zelmora
