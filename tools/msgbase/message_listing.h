#pragma once
// What zelmora-readmsgs prints: UTF-8 text for a terminal, made from the
// code page 437 bytes of the files. Control bytes in the data are shown as
// the glyphs the PC screen gives them, so nothing read from a board can act
// on the terminal; a CR in a message text ends a line, as the BBS shows it.

#include <string>
#include <string_view>

#include "tools/msgbase/message_base.h"

namespace zelmora::msgbase {

// Code page 437 bytes as UTF-8, every byte one glyph.
std::string utf8_from_cp437(std::string_view bytes);

// One line per conference: number, name, last message number, messages.
std::string list_conferences(const MessageBase& base);

// The messages of conference k: every header field, then the text. Adds the
// number of inconsistencies it found (and marked with "!") to `problems`.
std::string list_messages(const MessageBase& base, int k, const ConferenceFiles& files,
                          int& problems);

}  // namespace zelmora::msgbase
