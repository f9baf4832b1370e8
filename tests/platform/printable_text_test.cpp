/*
 * Checks that printable_text puts one question mark for each control character, where its flag
 * decides what counts as a character: a decoded UTF-8 sequence or a single byte.
 */
#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora::platform {
namespace {

struct Case {
    const char* name;
    std::string in;
    std::string utf8;   // what a UTF-8 terminal is given
    std::string eight;  // what an eight-bit terminal is given
};

TEST(PrintableText, ControlBytesBecomeQuestionMarks) {
    // The bytes C2 9B are one control character in UTF-8 and give one "?"; byte by byte, C2 stays
    // and only 9B is replaced. Bytes that form no UTF-8, such as FC, are kept unless they are
    // controls themselves.
    const Case cases[] = {
        {"plain path", "C:\\TRIBBS\\USERS.DAT", "C:\\TRIBBS\\USERS.DAT", "C:\\TRIBBS\\USERS.DAT"},
        {"escape sequence", "a\x1b[2Jb", "a?[2Jb", "a?[2Jb"},
        {"C1 CSI byte", "a\x9bmb", "a?mb", "a?mb"},
        {"C1 CSI in UTF-8", "a\xc2\x9bmb", "a?mb", "a\xc2?mb"},
        {"NUL, tab, line ends, DEL", std::string("a\0b\tc\r\nd\x7f", 9), "a?b?c??d?", "a?b?c??d?"},
        {"every C1 byte alone", "\x80\x8f\x90\x9f", "????", "????"},
        {"UTF-8 letters", "/srv/\xc3\x9cx\xe2\x82\xac", "/srv/\xc3\x9cx\xe2\x82\xac",
         "/srv/\xc3?x\xe2?\xac"},
        {"Latin-1 letters", "M\xfcller \xe9", "M\xfcller \xe9", "M\xfcller \xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printable_text(c.in, true), c.utf8);
        EXPECT_EQ(printable_text(c.in, false), c.eight);
    }
}

}  // namespace
}  // namespace zelmora::platform
