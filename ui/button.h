#pragma once
// A label that can be pressed and focused.
//
// The program draws its buttons as ShadowButtons; a plain Button shows a flat
// face with the focus markers, which is enough for the state it carries.

#include <cstdint>
#include <string_view>

#include "ui/label.h"

namespace zelmora {

// The focus markers either side of a button's label (► and ◄).
inline constexpr std::uint8_t focus_marker_left = 0x10;
inline constexpr std::uint8_t focus_marker_right = 0x11;

class Button : public Label {
  public:
    // The face (label plus a marker cell each side) starts at the 1-based
    // screen position (column, row).
    Button(int column, int row, std::string_view label);

    void show() override;
    // The face's colour, and from it the focus markers' colour.
    void set_colour(std::uint8_t c);
    // Pressed for ms milliseconds, then released for as long.
    void flash(int ms);
    void press();
    void release();
    void set_focused(bool on);
    bool focused() const;
    std::uint8_t focus_colour() const;
    ~Button() override;

    bool pressed() const { return pressed_; }

  protected:
    // Label, markers and hot key on the face; shared by the derived faces.
    void draw_face();

    bool pressed_ = false;
    bool focused_ = false;
    std::uint8_t focus_colour_ = 0;
};

}  // namespace zelmora
