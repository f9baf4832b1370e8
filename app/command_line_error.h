#pragma once
// The messages for a command line that cannot be parsed.

#include <string>
#include <string_view>

#include "app/switch_set.h"

namespace zelmora {

inline constexpr std::string_view command_line_error_title = "Command-line Error";

// "Invalid parameter - Q", "Syntax Error - -F", "Missing data for switch - L";
// empty for ParseError::none.
std::string command_line_error_message(ParseError error, std::string_view position);

}  // namespace zelmora
