#pragma once
// The command-line parser: DOS-style switches introduced by '/' or '-',
// grouped letters (-SF), values in the same argument (-L3) or the next one
// (-L 3), and plain arguments (the configuration path) in between.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/switch.h"

namespace zelmora {

enum class ParseError : std::uint8_t {
    none = 0,
    invalid_parameter = 1,  // a letter that names no switch
    syntax_error = 2,       // a '-' right after a switch without a value (-S-F)
    missing_value = 3,      // a value switch at the very end
};

class SwitchSet {
  public:
    // The switches are declared in this order; the set does not own them.
    explicit SwitchSet(std::vector<Switch*> switches) : switches_(std::move(switches)) {}

    // Parses argv[1] .. argv[argc - 1], stopping at the first argument that
    // produces an error.
    void parse_arguments(int argc, const char* const* argv);

    // An argument for which `test` answers true is taken whole as a plain
    // argument, unless a value switch is waiting for it. Host paths such as
    // /srv/bbs/zelmora.ini would otherwise read as a row of switches.
    using WholeArgumentTest = std::function<bool(std::string_view argument)>;
    void take_whole_when(WholeArgumentTest test) { take_whole_ = std::move(test); }

    ParseError error() const { return error_; }
    // The part of the offending argument shown after the error message.
    const std::string& error_position() const { return error_position_; }
    const std::vector<std::string>& plain_arguments() const { return plain_arguments_; }
    const std::vector<Switch*>& switches() const { return switches_; }

  private:
    // False when the argument produced an error.
    bool parse_argument(std::string argument);
    Switch* find_switch(char letter) const;
    void fail(ParseError error, std::string_view position);

    ParseError error_ = ParseError::none;
    std::string error_position_;
    Switch* pending_switch_ = nullptr;
    std::vector<std::string> plain_arguments_;
    std::vector<Switch*> switches_;
    WholeArgumentTest take_whole_;
};

}  // namespace zelmora
