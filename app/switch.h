#pragma once
// One command-line switch: a letter, how it matches, and the value it got.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

enum class SwitchForm : std::uint8_t {
    flag,        // given or not
    with_value,  // carries a text value
};

class Switch {
  public:
    // The value a switch without a text value gets when it is seen.
    static constexpr std::string_view seen_marker = "\x01";

    explicit Switch(char letter, SwitchForm form = SwitchForm::flag)
        : letter_(letter), form_(form) {}

    char letter() const { return letter_; }
    bool takes_value() const { return form_ == SwitchForm::with_value; }

    // Whether `candidate` names this switch: letters match in either case.
    bool matches(char candidate) const;

    bool present() const { return value_.has_value(); }
    // The value, or an empty text when the switch was not given.
    std::string_view value() const {
        return value_ ? std::string_view(*value_) : std::string_view{};
    }

    // Records the switch as seen. A value switch keeps the first value it
    // gets; later ones are ignored.
    void mark_present();
    void give_value(std::string_view value);

  private:
    char letter_;
    SwitchForm form_;
    std::optional<std::string> value_;
};

}  // namespace zelmora
