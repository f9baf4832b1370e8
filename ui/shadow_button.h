#pragma once
// The program's button: a label with a "~" hot key on a raised face with
// half-block edges and a drop shadow, pushed into the background while
// pressed, and marked either side while it has the focus.

#include <cstdint>
#include <string_view>

#include "ui/menu_item.h"
#include "ui/screen_snapshot.h"
#include "ui/window.h"

namespace zelmora {

// The focus markers either side of a button's label (► and ◄).
inline constexpr std::uint8_t focus_marker_left = 0x10;
inline constexpr std::uint8_t focus_marker_right = 0x11;

class ShadowButton {
  public:
    // The raised top edge lies on the 1-based row given, the face (label
    // plus a marker cell each side) on the row below from the column given,
    // the bottom edge and shadow below the face.
    ShadowButton(int column, int row, std::string_view label);
    ShadowButton(const ShadowButton&) = delete;
    ShadowButton& operator=(const ShadowButton&) = delete;
    ~ShadowButton();

    // The face goes to the 1-based position (column, row); a visible button
    // is hidden, moved and shown again.
    void move_to(int column, int row);
    void show();
    // Puts back exactly what was under the face, its edges and its shadow.
    void hide();
    bool is_visible() const { return window_.is_visible(); }

    std::uint8_t colour() const;
    // The face's colour, and from it the focus markers' colour.
    void set_colour(std::uint8_t c);
    std::uint8_t hot_key_colour() const;
    void set_hot_key_colour(std::uint8_t c);

    // Pressed for ms milliseconds, then released for as long.
    void flash(int ms);
    // Pressing and releasing show the button whether or not it was shown.
    void press();
    void release();
    bool pressed() const { return pressed_; }
    void set_focused(bool on);
    bool focused() const;
    std::uint8_t focus_colour() const;

    const MenuItem& item() const { return item_; }
    // The face's window.
    Window& window() { return window_; }
    const Window& window() const { return window_; }

  private:
    // Label, markers and hot key on the face.
    void draw_face();

    MenuItem item_;
    Window window_;
    // The three rows around the face that its edges and shadow cover.
    ScreenSnapshot area_;
    std::uint8_t hot_key_colour_ = 0x0F;
    std::uint8_t focus_colour_ = 0;
    bool pressed_ = false;
    bool focused_ = false;
};

}  // namespace zelmora
