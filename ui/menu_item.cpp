#include "ui/menu_item.h"

#include <cctype>

#include "ui/keyboard.h"
#include "ui/markup.h"

namespace zelmora {

MenuItem::MenuItem(std::optional<std::string_view> label, Action action, int key_code)
    : action_(std::move(action)) {
    if (!label && !action_) {
        kind_ = separator_kind;
        enabled_ = 0;
        return;
    }
    if (label) {
        label_.assign(label->begin(), label->end());
        const auto tilde = label_.find('~');
        if (tilde != std::string::npos && tilde + 1 < label_.size()) {
            hot_key_ = std::toupper(static_cast<unsigned char>(label_[tilde + 1]));
        }
        std::string expanded;
        visible_length_ = expand_hot_keys(expanded, 15, label_);
    }
    key_code_ = key_code != 0 ? key_code : alt_key_code(static_cast<char>(hot_key_));
}

MenuItem::~MenuItem() = default;

void MenuItem::disable() {
    enabled_ = 0;
}
void MenuItem::enable() {
    enabled_ = 1;
}
int MenuItem::hot_key() const {
    return hot_key_;
}
int MenuItem::key_code() const {
    return key_code_;
}
const std::string& MenuItem::label() const {
    return label_;
}

int MenuItem::handle_key(int key) {
    if (kind_ == separator_kind || !enabled_ || key <= 0 || key >= 256) return key;
    if (hot_key_ != 0 && std::toupper(key) == hot_key_) {
        execute();
        return 0;
    }
    return key;
}

int MenuItem::execute() {
    if (enabled_ && action_) return action_();
    return 0;
}

}  // namespace zelmora
