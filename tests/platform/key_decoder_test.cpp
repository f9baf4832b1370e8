#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zelmora::platform {
namespace {

std::vector<int> decode(KeyDecoder& decoder, std::string_view bytes) {
    decoder.feed(bytes);
    std::vector<int> keys;
    while (decoder.has_key())
        keys.push_back(decoder.next_key());
    return keys;
}

std::vector<int> decode(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<int> keys = decode(decoder, bytes);
    EXPECT_FALSE(decoder.pending()) << "left pending";
    return keys;
}

constexpr int alt = KeyDecoder::alt_flag;

struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

// Readable in test listings and reports: the name and the bytes, escaped.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " \"";
    for (const char byte : c.bytes) {
        const auto ch = static_cast<unsigned char>(byte);
        if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '"') {
            *os << ch;
        } else {
            static const char hex[] = "0123456789abcdef";
            *os << "\\x" << hex[ch >> 4] << hex[ch & 15];
        }
    }
    *os << '"';
}

class KeyDecoderForms : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderForms, Decode) {
    EXPECT_EQ(decode(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, KeyDecoderForms,
    testing::Values(
        // Other terminals' forms of the keys the table names.
        Case{"VtHomeEnd", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {327, 335, 327, 335}},
        Case{"VtFunctionKeys",
             "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
             {315, 316, 317, 318, 319}},
        Case{"LinuxConsoleF1ToF5", "\x1b[[A\x1b[[B\x1b[[E", {315, 316, 319}},
        Case{"RxvtCtrlArrows", "\x1bOd\x1bOc", {371, 372}},
        Case{"RxvtCtrlHomeEnd", "\x1b[7^\x1b[8^", {375, 373}},
        Case{"RxvtShiftArrows", "\x1b[a\x1b[d", {328, 331}},
        // rxvt ends its Shift keys in '$', which is no final byte elsewhere:
        // nothing may wait for more, nor swallow the key typed next.
        Case{"RxvtShiftKeys",
             "\x1b[2$\x1b[3$\x1b[7$\x1b[8$\x1b[5$\x1b[6$x",
             {338, 339, 327, 335, 329, 337, 'x'}},
        // Modifiers on keys the table has plainly: the PC's own codes.
        Case{"CtrlPageUpDown", "\x1b[5;5~\x1b[6;5~", {388, 374}},
        Case{"CtrlUpDown", "\x1b[1;5A\x1b[1;5B", {397, 401}},
        Case{"AltArrows", "\x1b[1;3D\x1b[1;3C", {411, 413}},
        Case{"ShiftAltCtrlF1", "\x1b[1;2P\x1b[1;3P\x1b[1;5P", {340, 360, 350}},
        Case{"OldModifierFormF1", "\x1bO5P", {350}}, Case{"F11F12", "\x1b[23~\x1b[24~", {389, 390}},
        Case{"ApplicationKeypad", "\x1bOp\x1bOy\x1bOM\x1bOk", {'0', '9', 13, '+'}},
        // Keys typed together in one read.
        Case{"SeveralAtOnce", "ab\x1b[Ac\r", {'a', 'b', 328, 'c', 13}},
        Case{"AltThenKey", "\x1bxq", {alt | 'x', 'q'}},
        Case{"EscEscIsEscThenWhatFollows", "\x1b\x1b[B", {27, 336}},
        // Alt plus any key comes as Esc and the key in one write; none of
        // them is Esc followed by the key.
        Case{"AltPlusControlKeys",
             "\x1b\r\x1b\t\x1b \x1b\x7f\x1b\x01\x1b[\x1b-",
             {alt | '\r', alt | '\t', alt | ' ', alt | 0x7f, alt | 0x01, alt | '[', alt | '-'}},
        Case{"AltPlusCharacterBeyondAsciiIsNoKey", "\x1b\xc3\xa9x", {'x'}},
        Case{"EscThenCtrlCIsTwoEscs", "\x1b\x03", {27, 27}},
        // Controls: Ctrl-C is Esc, DEL is Backspace, NUL is nothing.
        Case{"Controls", std::string("\x03\x7f\x08\x00\x14", 5), {27, 8, 8, 20}},
        // Typed UTF-8 becomes code page 437; what it cannot show is dropped,
        // and a picture character never becomes a control key.
        Case{"Utf8", "\xc3\xa9\xc3\x9c\xe2\x96\x91\xe2\x98\xba\xe2\x82\xac", {0x82, 0x9A, 0xB0}},
        Case{"BrokenUtf8", "\xc3(\xff", {'('}},
        // Sequences that are no key are swallowed whole, not typed.
        Case{"UnknownSequences", "\x1b[200~\x1b[<0;10;5M\x1b[?1;2c\x1b[I\x1bOZa", {'a'}},
        Case{"HugeParameter", "\x1b[99999999999~b", {'b'}}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b").empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decode(decoder, "[1;").empty());
    EXPECT_EQ(decode(decoder, "5D"), std::vector<int>{371});
    EXPECT_FALSE(decoder.pending());
    EXPECT_TRUE(decode(decoder, "\xc3").empty());
    EXPECT_EQ(decode(decoder, "\xa9"), std::vector<int>{0x82});
}

TEST(KeyDecoder, PauseDecidesWhatAPendingStartWas) {
    struct Pending {
        std::string bytes;
        std::vector<int> keys;
    };
    const Pending cases[] = {
        {"\x1b", {27}},          // a lone Esc
        {"\x1bO", {alt | 'O'}},  // Alt+Shift+O, not the start of an SS3 key
        {"\x1b[", {alt | '['}},  // Alt+[, not the start of a CSI key
        {"\x1b\xc3", {}},        // Alt plus half a character
        {"\x1b[1;5", {}},        // a torn sequence types nothing
        {"\xe2\x96", {}},        // half a character
    };
    for (const auto& c : cases) {
        KeyDecoder decoder;
        EXPECT_TRUE(decode(decoder, c.bytes).empty());
        ASSERT_TRUE(decoder.pending());
        decoder.resolve_pending();
        EXPECT_FALSE(decoder.pending());
        std::vector<int> keys;
        while (decoder.has_key())
            keys.push_back(decoder.next_key());
        EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoder, TerminfoSequencesWinAndMayBePrefixesOfNothingBuiltIn) {
    KeyDecoder decoder;
    // A terminal whose F1 the structure alone would not know.
    decoder.add_sequence("\x1b[M~", 315);
    decoder.add_sequence("", 1);   // ignored
    decoder.add_sequence("k", 2);  // not an escape sequence: ignored
    EXPECT_EQ(decode(decoder, "\x1b[M~k"), (std::vector<int>{315, 'k'}));
    // While a table entry could still follow, the decoder waits.
    EXPECT_TRUE(decode(decoder, "\x1b[M").empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decode(decoder, "~"), std::vector<int>{315});
}

TEST(KeyDecoder, ClearForgetsEverything) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[");
    decoder.clear();
    EXPECT_FALSE(decoder.has_key());
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.next_key(), 0);
}

}  // namespace
}  // namespace zelmora::platform
