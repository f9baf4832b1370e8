#pragma once
// One command-line switch: a letter, how it matches, and the value it got.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

namespace switch_flags {
inline constexpr std::uint8_t none = 0;
inline constexpr std::uint8_t case_sensitive = 1 << 0;  // the letter matches only in the same case
inline constexpr std::uint8_t takes_value = 1 << 1;     // the switch carries a text value
}  // namespace switch_flags

class Switch {
  public:
    // The value a switch without a text value gets when it is seen.
    static constexpr std::string_view seen_marker = "\x01";

    explicit Switch(char letter, std::uint8_t flags = switch_flags::none)
        : letter_(letter), flags_(flags) {}

    char letter() const { return letter_; }
    std::uint8_t flags() const { return flags_; }
    bool takes_value() const { return (flags_ & switch_flags::takes_value) != 0; }

    // Whether `candidate` names this switch.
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
    std::uint8_t flags_;
    std::optional<std::string> value_;
};

}  // namespace zelmora
