#pragma once
// Text from data made safe to print as one line on a terminal.

#include <string>
#include <string_view>

namespace zelmora::platform {

// The text with every control byte (below 20h, and 7Fh) shown as '?', so
// that nothing taken from a file or the configuration can steer the
// terminal or break the line.
std::string harmless_text(std::string_view text);

}  // namespace zelmora::platform
