#pragma once
// A command's label: a text with a "~" before its hot key, and the Alt key
// that goes with it. What the buttons show and answer to.

#include <string>
#include <string_view>

namespace zelmora {

class MenuItem {
  public:
    explicit MenuItem(std::string_view label);

    // The upper-cased character after the first "~", 0 without one.
    int hot_key() const { return hot_key_; }
    // The Alt key of the hot key; 0 without one.
    int key_code() const { return key_code_; }
    const std::string& label() const { return label_; }
    // The label's shown length without "~" markers and colour codes.
    int visible_length() const { return visible_length_; }

  private:
    std::string label_;
    int visible_length_ = 0;
    int hot_key_ = 0;
    int key_code_ = 0;
};

}  // namespace zelmora
