#pragma once
// A menu item with a one-row window of its own, without a frame.

#include <cstdint>
#include <string_view>

#include "ui/menu_item.h"
#include "ui/window.h"

namespace zelmora {

class Label : public MenuItem {
  public:
    // The label's window starts at the 1-based screen position (column, row).
    Label(int column, int row, std::string_view label);

    // Every item of the label family answers to its key code only: 0 when
    // key is that code, otherwise the code itself.
    int handle_key(int key) override;
    // Hidden, just moves; visible, is hidden, moved and shown again.
    virtual void move_to(int column, int row);
    virtual void show();
    virtual void hide();
    virtual std::uint8_t colour() const;
    virtual void set_colour(std::uint8_t c);
    virtual std::uint8_t hot_key_colour() const;
    virtual void set_hot_key_colour(std::uint8_t c);
    ~Label() override;

    bool is_visible() const { return window_.is_visible(); }
    // The label's own window (for a button, its face).
    Window& window() { return window_; }
    const Window& window() const { return window_; }

  protected:
    Window window_;
    std::uint8_t hot_key_colour_ = 0x0F;
};

}  // namespace zelmora
