#pragma once
// The program's own lines in what it writes for callers: the taglines that
// close every e-mail part and the trailer of every logon bulletin.

#include <array>
#include <string_view>

#include "zelmora/version.h"

namespace zelmora {

inline constexpr std::string_view program_banner = "Zelmora v" ZELMORA_VERSION;
// The one-line notice under the program's name on the run screen and in
// the transaction log.
inline constexpr std::string_view run_notice = "Native Linux edition.";

inline constexpr std::string_view renewal_notice = "Renew today to keep your access.";

// Tagline 1 and 2 of every e-mail part.
inline constexpr std::string_view first_tagline = "--- Zelmora v" ZELMORA_VERSION;
inline constexpr std::string_view second_tagline = " * Renew today to keep your access.";

// The three lines appended to every bulletin template: the banner, the
// notice (a yellow asterisk, then white text) and the BBS's "more" pause.
inline constexpr std::array<std::string_view, 3> bulletin_trailer = {
    " @X0E*@X0F Zelmora v" ZELMORA_VERSION ": Automated subscription renewal reminder",
    " @X0E*@X0F Renew today to keep your access.",
    "@MORE@",
};

}  // namespace zelmora
