#pragma once
// A command's label on a one-row window of its own, without a frame.

#include <cstdint>
#include <string_view>

#include "ui/menu_item.h"
#include "ui/window.h"

namespace zelmora {

class Label {
  public:
    // The label's window starts at the 1-based screen position (column, row).
    Label(int column, int row, std::string_view label);
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    // Hidden, just moves; visible, is hidden, moved and shown again.
    void move_to(int column, int row);
    // A button draws its own face and edges in place of the plain text.
    virtual void show();
    virtual void hide();
    std::uint8_t colour() const;
    std::uint8_t hot_key_colour() const;
    void set_hot_key_colour(std::uint8_t c);
    virtual ~Label();

    const MenuItem& item() const { return item_; }
    bool is_visible() const { return window_.is_visible(); }
    // The label's own window (for a button, its face).
    Window& window() { return window_; }
    const Window& window() const { return window_; }

  protected:
    MenuItem item_;
    Window window_;
    std::uint8_t hot_key_colour_ = 0x0F;
};

}  // namespace zelmora
