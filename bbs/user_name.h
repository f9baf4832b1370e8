#pragma once
// User names as the BBS files them: trimmed, each word capitalised.

#include <string>
#include <string_view>

namespace zelmora {

// In place: removes trailing, then leading blanks, and writes every
// blank-separated word with its first character upper-cased and the rest
// lower-cased ("JOHN q. PUBLIC" becomes "John Q. Public"). Only the blank
// separates words; blanks between words stay as they are. Only ASCII letters
// change case.
void normalize_user_name(std::string& name);

// Equality without regard to the case of ASCII letters.
bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace zelmora
