#pragma once
// A one-row text entry field: a TextBuffer shown in a frameless window, with
// horizontal scrolling, an arrow cell at each end and fill dots after the
// text.
//
// A field placed at screen cell (X, Y) with width W takes W + 2 cells of row
// Y: X is the left arrow cell (shown when text is scrolled off to the left),
// X + 1 .. X + W the text cells, X + W + 1 the right arrow cell (shown when
// text continues to the right). The field never draws itself after a key:
// the owner calls handle_key, then draw. Fields hold text only; the screens
// convert numbers and check values themselves.

#include <cstdint>
#include <string_view>

#include "setup/text_buffer.h"
#include "ui/screen_snapshot.h"
#include "ui/window.h"

namespace zelmora {

// The look and mode every new field starts with; the start-up routine sets
// them before any field exists.
struct EditFieldDefaults {
    std::uint8_t text_colour = 0x1F;   // bright white on blue
    std::uint8_t fill_colour = 0x19;   // bright blue on blue
    std::uint8_t arrow_colour = 0x1E;  // yellow on blue
    std::uint8_t fill_char = 0xFA;     // the small centred dot
    bool insert_mode = true;
};

// The defaults in force; fields copy them when they are constructed.
EditFieldDefaults& edit_field_defaults();
// Puts the program's own defaults back.
void set_startup_edit_field_defaults();

class EditField : public TextBuffer {
  public:
    // 1-based screen cell of the left arrow; width 0 shows `capacity` cells.
    // Records the screen cursor, which the destructor puts back. Hidden until
    // the first draw.
    EditField(int column, int row, int capacity, int width = 0);

    void set_insert_mode(bool on);
    void set_width(int w);
    void resize(int n);
    // 1-based screen cell of the left arrow.
    void move_to(int column, int row);
    int column() const;
    int row() const;
    // Shows the field if it is hidden, scrolls the cursor into view, draws
    // the arrows, text and fill, and puts the screen cursor on the text
    // cursor's cell.
    virtual void draw();
    // Puts back what was under the field.
    void hide();
    bool is_visible() const;
    // 0 when the key was used (even when it changed nothing), else the key.
    virtual int handle_key(int key);
    std::uint8_t fill_char() const;
    void set_fill_char(std::uint8_t c);
    std::uint8_t text_colour() const;
    std::uint8_t fill_colour() const;
    std::uint8_t arrow_colour() const;
    void set_text_colour(std::uint8_t a);
    void set_fill_colour(std::uint8_t a);
    void set_arrow_colour(std::uint8_t a);
    // New background for every colour of the field, foregrounds kept.
    void set_background(int b);

    // Hides the field and puts the screen cursor back.
    virtual ~EditField();

    bool insert_mode() const { return insert_mode_; }
    int width() const { return width_; }
    int scroll_offset() const { return scroll_offset_; }

  protected:
    Window& window() { return window_; }
    // The scrolling step of draw alone: moves the view so that the text
    // cursor stands in it (at most one place after the last text cell).
    void keep_cursor_in_view();

  private:
    // Hides a shown field around a change and draws it again afterwards.
    template <typename Change>
    void redraw_around(Change&& change);
    void redraw_if_visible();

    Window window_;
    std::uint8_t text_colour_;
    std::uint8_t fill_colour_;
    std::uint8_t arrow_colour_;
    std::uint8_t fill_char_;
    bool insert_mode_;
    int scroll_offset_ = 0;
    int width_;
    // The right arrow cell lies past the window's own saved cells; it is
    // saved separately for a field that keeps the screen under it.
    ScreenSnapshot right_arrow_under_;
    int saved_cursor_column_;
    int saved_cursor_row_;
};

// Digits, signs and the decimal point, and the keys that move or delete. A
// number too long for the field is held whole, and shown as '#' in every
// cell while it does not fit.
class NumberField : public EditField {
  public:
    NumberField(int column, int row, int n);
    int handle_key(int key) override;
    void draw() override;

  protected:
    // Whether '.' may be typed.
    bool takes_point_ = true;
};

// A NumberField of five cells without the decimal point.
class IntegerField : public NumberField {
  public:
    IntegerField(int column, int row);
};

// A text stored as a value of the configuration file: refuses ';', which
// would start a comment there.
class ValueField : public EditField {
  public:
    ValueField(int column, int row, int capacity, int width = 0);
    int handle_key(int key) override;
};

// A file or directory name: refuses the characters no DOS name may hold,
// and ':' anywhere but after a drive letter.
class PathField : public EditField {
  public:
    PathField(int column, int row, int capacity, int width = 0);
    int handle_key(int key) override;
};

}  // namespace zelmora
