#pragma once
// A labelled command: a text with a "~" hot key, the Alt key that goes with
// it, an enabled flag and an optional action. The base of the buttons.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class MenuItem {
  public:
    using Action = std::function<int()>;

    // With neither label nor action the item is a separator: never
    // selectable. A key_code of 0 takes the Alt key of the hot key.
    MenuItem(std::optional<std::string_view> label, Action action = {}, int key_code = 0);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    virtual void disable();
    virtual void enable();
    // The upper-cased character after the first "~", 0 without one.
    virtual int hot_key() const;
    virtual int key_code() const;
    virtual const std::string& label() const;
    // Runs the action when key is the hot key (either case) and returns 0;
    // any other key comes back unchanged.
    virtual int handle_key(int key);
    // The action's value when enabled and set, else 0.
    virtual int execute();
    virtual ~MenuItem();

    bool enabled() const { return enabled_ != 0; }
    bool is_separator() const { return kind_ == separator_kind; }
    // The label's shown length without "~" markers and colour codes.
    int visible_length() const { return visible_length_; }

    static constexpr int label_kind = 0;
    static constexpr int separator_kind = 1;

  private:
    Action action_;
    std::string label_;
    int visible_length_ = 0;
    int hot_key_ = 0;
    int key_code_ = 0;
    int enabled_ = 1;
    int kind_ = label_kind;
};

}  // namespace zelmora
