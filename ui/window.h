#pragma once
// A rectangle of screen cells: the surface everything in the toolkit draws on.
//
// A window has a place and size, three colours, a nine-character frame, a tab
// width and style bits. Shown, it draws its frame, clears its interior and
// optionally a drop shadow, and (with SaveUnder) saves the cells beneath it so
// that hiding it puts the old screen back. There is no window list: windows
// that overlap are hidden in the reverse order of showing.
//
// Screen positions passed in are 1-based (column 1-80, row 1-25); x() and y()
// return 0-based values. Positions inside the window are 0-based from its
// top-left frame cell.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_cells.h"
#include "ui/colour_scheme.h"
#include "ui/screen_snapshot.h"

namespace zelmora {

class Window {
  public:
    // The whole screen: column 1, row 1, 80 x 25.
    Window();
    Window(int column, int row, int width, int height);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void set_bounds(int column, int row, int width, int height);
    void move_to(int column, int row);
    int x() const;
    int y() const;
    int tab_width() const;
    // A message box draws its texts over the window it shows: a window
    // redrawn because its look changed shows them again.
    virtual void show();
    void hide();
    bool is_visible() const;
    void clear();
    void set_frame(const FrameChars& chars);
    const FrameChars& frame_chars() const;
    void set_text_attr(std::uint8_t a);
    std::uint8_t text_attr() const;
    void set_face_attr(std::uint8_t a);
    std::uint8_t face_attr() const;
    std::uint8_t frame_attr() const;
    void set_frame_attr(std::uint8_t a);
    void put_char_clipped(int column, int row, std::uint8_t ch);
    void put_char(int column, int row, std::uint8_t ch);
    // Writes marked-up text from (column, row); plain ignores the colour codes
    // (they are still not shown). Returns the number of cells written.
    int write(int column, int row, std::string_view text, bool plain = false);
    // printf-style, into a 2048-byte buffer, then write.
    int write_format(int column, int row, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void clear_line(int row, int start);
    void draw_rule(int row, std::uint8_t ch);
    void add_style(std::uint8_t bits);
    void remove_style(std::uint8_t bits);
    int width() const;
    int height() const;
    std::uint8_t attr_at(int column, int row) const;

    // Hides a visible window first.
    virtual ~Window();

    std::uint8_t style() const { return style_; }

  private:
    void draw_attr_shadow();
    void draw_half_block_shadow();
    // The screen cell of a window position; nullptr off the screen.
    platform::ScreenCell* screen_cell(int column, int row) const {
        return platform::cell(x_ + column, y_ + row);
    }
    bool frame_blank(std::size_t index) const { return frame_[index] == ' '; }
    // A shadow cell in screen coordinates; off-screen cells are skipped.
    void shade_cell(int screen_column, int screen_row, int and_mask, int or_mask, int ch);

    int x_ = 0;
    int y_ = 0;
    int width_ = 80;
    int height_ = 25;
    int tab_width_ = 8;
    FrameChars frame_{};
    std::uint8_t face_attr_ = 0;
    std::uint8_t text_attr_ = 0;
    std::uint8_t frame_attr_ = 0;
    bool visible_ = false;
    std::uint8_t style_ = 0;
    ScreenSnapshot snapshot_;
};

}  // namespace zelmora
