/*
 * Works out a label's hot key, Alt code and shown length once, at construction.
 */
#include "ui/menu_item.h"

#include <cctype>

#include "ui/key_code.h"
#include "ui/markup.h"

namespace zelmora {

MenuItem::MenuItem(std::string_view label) : label_(label) {
    const auto tilde = label_.find('~');
    if (tilde != std::string::npos && tilde + 1 < label_.size()) {
        hot_key_ = std::toupper(static_cast<unsigned char>(label_[tilde + 1]));
    }
    std::string expanded;
    // Only the count is kept, so the colour passed has no effect.
    visible_length_ = expand_hot_keys(expanded, 15, label_);
    key_code_ = key::alt(hot_key_);
}

}  // namespace zelmora
