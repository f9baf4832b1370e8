// The @-code expander on any template line, for a subscriber whose name and
// numbers come from the input too. Whatever the line, the expansion fits
// the output area it was given (capacity - 1 characters), and expanding the
// same line again gives the same text. TIME and ARMYTIME show a time that
// stands still, a second before a minute turns: the wall clock could change
// between the two expansions, and a finding could not be replayed.
//
// Input: a capacity byte, the days-left byte, a byte that is not used, the
// subscriber's name up to a 0xFF byte, then the template line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/template_expander.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t capacity = 1 + data[0];
    zelmora::TemplateValues values;
    values.days_left = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]) * 7);
    values.expiry_date.set(3, 30, 2026);
    values.board_name = "Fuzz Board";
    values.sysop_name = "Sam Sysop";
    values.attachment = "C:\\FILES\\RENEW.ZIP";
    values.today.set(3, 15, 2026);
    zelmora::platform::DosTime at;
    at.hour = 23;
    at.minute = 59;
    at.second = 59;
    values.time = at;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t split = rest.find('\xFF');
    values.user_name = std::string(rest.substr(0, std::min<std::size_t>(split, 60)));
    const std::string_view line =
        split == std::string_view::npos ? std::string_view{} : rest.substr(split + 1);

    const zelmora::TemplateExpander expander(values);
    const std::string first = expander.expand(line, capacity);
    if (first.size() > capacity - 1) std::abort();
    if (expander.expand(line, capacity) != first) std::abort();
    return 0;
}
