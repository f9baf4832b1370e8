// The INI engine on texts in memory: how lines are read, looked up, changed
// and written back.

#include "config/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zelmora {
namespace {

// The value of a key in a section, or nothing.
std::optional<std::string> value_of(IniFile& ini, const char* section, const char* key) {
    if (!ini.select_section(section)) return std::nullopt;
    return ini.value(key);
}

IniFile parsed(std::string_view text) {
    IniFile ini;
    ini.parse(text);
    return ini;
}

TEST(IniFile, KeysBeforeAnyHeaderAreGlobalAndKeysIgnoreCase) {
    IniFile ini;
    ini.parse("Sysop = Sam Sysop\r\nSystem=The Board\r\n");
    EXPECT_TRUE(ini.select_section("GLOBAL"));
    EXPECT_EQ(ini.current_section(), 0u);
    std::optional<std::string> value = ini.value("sysop");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "Sam Sysop");
    value = ini.value("SYSTEM");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "The Board");
}

TEST(IniFile, GlobalHeaderIsMergedIntoTheGlobalSectionAndNotWrittenBack) {
    IniFile ini;
    ini.parse("[GLOBAL]\r\nSysop = Sam\r\nPay Level = 30+\r\n[Zelmora]\r\nDays Warning = 15\r\n");
    EXPECT_EQ(ini.sections().size(), 2u);
    EXPECT_EQ(value_of(ini, "GLOBAL", "Pay Level"), "30+");
    EXPECT_EQ(ini.compose(),
              "Sysop = Sam\r\nPay Level = 30+\r\n[Zelmora]\r\nDays Warning = 15\r\n");
}

TEST(IniFile, RepeatedSectionsMergeIntoTheFirstInFileOrder) {
    IniFile ini;
    ini.parse(
        "[Zelmora]\nDays Warning = 15\n[Other]\nA = 1\n[ZELMORA]\nMessage = MAIL.TXT\n"
        "Days Warning = 99\n");
    EXPECT_EQ(ini.compose(),
              "[Zelmora]\r\nDays Warning = 15\r\nMessage = MAIL.TXT\r\nDays Warning = 99\r\n"
              "[Other]\r\nA = 1\r\n");
    // The first of two equal keys wins.
    EXPECT_EQ(value_of(ini, "Zelmora", "Days Warning"), "15");
    EXPECT_EQ(value_of(ini, "Zelmora", "Message"), "MAIL.TXT");
}

TEST(IniFile, ChangingAValueKeepsTheKeySpellingAndTheComment) {
    struct Case {
        const char* line;
        const char* rewritten;
    };
    const Case cases[] = {
        {"Days Warning = 15 ; days before expiry", "Days Warning = 20 ; days before expiry"},
        {"Days Warning = 15", "Days Warning = 20 "},
        {"   days warning=15;x", "days warning = 20 ;x"},
        {"Days Warning\t=\t15\t", "Days Warning = 20 "},
    };
    for (const Case& c : cases) {
        IniFile ini = parsed(std::string("[Zelmora]\r\n") + c.line + "\r\nNext = 1\r\n");
        ASSERT_TRUE(ini.select_section("Zelmora")) << c.line;
        EXPECT_EQ(ini.current_section(), 1u) << c.line;
        ini.set_value("DAYS WARNING", "20");
        EXPECT_EQ(ini.compose(), std::string("[Zelmora]\r\n") + c.rewritten + "\r\nNext = 1\r\n")
            << c.line;
        std::optional<std::string> value = ini.value("Days Warning");
        EXPECT_TRUE(value);
        EXPECT_EQ(value, "20") << c.line;
    }
}

// A file that holds the byte-order mark and no line composes to the mark
// alone, however often it is read and written again (found by fuzzing: the
// second save added an empty line). So does one whose [Global] header,
// merged away, leaves one empty line behind the mark (found by fuzzing: the
// first save kept the empty line, which the second read as none).
TEST(IniFile, AFileOfTheByteOrderMarkAloneStaysSo) {
    for (const std::string& text : {std::string("\xEF\xBB\xBF"),
                                    std::string("\xEF\xBB\xBF[GLOBAL]\r\x8a"
                                                "a"),
                                    std::string("\xEF\xBB\xBF[Global]\r\n\r\n")}) {
        IniFile first;
        first.parse(text);
        const std::string composed = first.compose();
        EXPECT_EQ(composed, "\xEF\xBB\xBF");
        IniFile second;
        second.parse(composed);
        EXPECT_EQ(second.compose(), composed);
    }
}

// A line that begins with the mark but is not the file's first line stays a
// line of its own, also when a merged [Global] header before it makes it the
// first line written (found by fuzzing).
TEST(IniFile, ALaterLineThatBeginsWithTheMarkStaysALine) {
    const std::string text =
        "[GLOBAL]\r\n\xEF\xBB\xBF[GLOBAL]\r\x8a"
        "almora]\r\nA=1\r\n";
    IniFile first;
    first.parse(text);
    const std::string composed = first.compose();
    IniFile second;
    second.parse(composed);
    EXPECT_EQ(second.compose(), composed);
    ASSERT_TRUE(second.select_section("Global"));
    EXPECT_EQ(second.value("A"), "1");
}

TEST(IniFile, ReadingValues) {
    struct Case {
        const char* line;
        std::optional<std::string> sysop;  // what value("Sysop") gives
    };
    const Case cases[] = {
        {"Sysop=Sam Sysop", "Sam Sysop"},
        {"Sysop = Sam Sysop   \t", "Sam Sysop"},
        {"Sysop = ; no name yet", ""},
        {"Sysop = Sam ; the owner", "Sam"},
        {"Sysop =", ""},
        {"Sysop = Sam\x01\x02", "Sam"},
        {"  \tSysop  =  Sam", "Sam"},
        {"Sys op = Sam", std::nullopt},
        {"; Sysop = Sam", std::nullopt},
        {"   ;Sysop = Sam", std::nullopt},
        {"Sysop Sam", std::nullopt},  // no '=': plain words, never a key
        {"Sysop", std::nullopt},
        // A ';' ends the entry wherever it stands: an '=' in the comment does
        // not make the words before it a key.
        {"Sysop ; = Sam", std::nullopt},
        {"= Sam", std::nullopt},
    };
    for (const Case& c : cases) {
        IniFile ini = parsed(std::string(c.line) + "\n");
        EXPECT_EQ(ini.value("Sysop"), c.sysop) << c.line;
    }
}

TEST(IniFile, LinesTheEngineDoesNotUnderstandSurviveARewrite) {
    const std::string text =
        "; written by hand\r\n"
        "\r\n"
        "just some words\r\n"
        "  \t  \r\n"
        "Sysop = Sam ; owner\r\n"
        "[Zelmora] ; the product's own\r\n"
        "Days Warning ; was = 15\r\n"
        "weird = = value\r\n"
        "[ Spaced ]\r\n";
    IniFile ini = parsed(text);
    EXPECT_EQ(ini.compose(), text);
    ini.select_section("GLOBAL");
    ini.set_value("Sysop", "Sue");
    std::string expected = text;
    expected.replace(expected.find("Sysop = Sam ; owner"), 19, "Sysop = Sue ; owner");
    EXPECT_EQ(ini.compose(), expected);
}

TEST(IniFile, EmptyValueRemovesTheKeyAndAMissingKeyIsLeftAlone) {
    IniFile ini = parsed("[Zelmora]\r\nMessage = MAIL.TXT\r\nLanguage = 2\r\nMessage = OTHER\r\n");
    ini.select_section("Zelmora");
    ini.set_value("Attachment", "");
    EXPECT_EQ(ini.compose(),
              "[Zelmora]\r\nMessage = MAIL.TXT\r\nLanguage = 2\r\nMessage = OTHER\r\n");
    ini.set_value("message", "");
    EXPECT_EQ(ini.compose(), "[Zelmora]\r\nLanguage = 2\r\nMessage = OTHER\r\n");
    ini.remove_key("MESSAGE");
    EXPECT_EQ(ini.compose(), "[Zelmora]\r\nLanguage = 2\r\n");
    ini.remove_key("Message");
    EXPECT_EQ(ini.compose(), "[Zelmora]\r\nLanguage = 2\r\n");
}

TEST(IniFile, NewKeyTakesTheFirstBlankLineAndABlankLineMovesToTheEnd) {
    IniFile ini = parsed("[Zelmora]\r\nA = 1\r\nB = 2\r\n\r\nC = 3\r\n\r\n[Next]\r\nX = 9\r\n");
    ini.select_section("Zelmora");
    ini.set_value("Message", "MAIL.TXT");
    EXPECT_EQ(ini.compose(),
              "[Zelmora]\r\nA = 1\r\nB = 2\r\nMessage = MAIL.TXT\r\nC = 3\r\n\r\n\r\n"
              "[Next]\r\nX = 9\r\n");
    // A line of blanks is not an empty line: the key goes to the end.
    IniFile spaced = parsed("[Zelmora]\r\nA = 1\r\n  \r\n");
    spaced.select_section("Zelmora");
    spaced.set_value("B", "2");
    EXPECT_EQ(spaced.compose(), "[Zelmora]\r\nA = 1\r\n  \r\nB = 2\r\n");
}

TEST(IniFile, MissingSectionIsAppendedWithoutChangingTheCurrentOne) {
    IniFile ini = parsed("Sysop = Sam\r\n[Other]\r\nA = 1\r\n");
    ASSERT_TRUE(ini.select_section("Other"));
    EXPECT_EQ(ini.current_section(), 1u);
    EXPECT_FALSE(ini.select_section("Zelmora"));
    EXPECT_EQ(ini.current_section(), 1u);
    std::optional<std::string> value = ini.value("A");
    EXPECT_TRUE(value);  // still in [Other]
    EXPECT_TRUE(ini.select_section("Zelmora"));
    EXPECT_EQ(ini.current_section(), 2u);
    ini.set_value("Days Warning", "15");
    ini.set_value("Message", "MAIL.TXT");
    EXPECT_EQ(ini.compose(),
              "Sysop = Sam\r\n[Other]\r\nA = 1\r\n[Zelmora]\r\nDays Warning = 15\r\n"
              "Message = MAIL.TXT\r\n");
}

TEST(IniFile, SectionNameThatBeginsTheWantedNameIsSelected) {
    IniFile ini = parsed("[Zel]\r\nA = short\r\n[Zelmora]\r\nA = full\r\n");
    // "[Zelmora]" is merged into "[Zel]" already while reading.
    EXPECT_TRUE(ini.select_section("Zelmora"));
    EXPECT_EQ(ini.current_section(), 1u);
    std::optional<std::string> value = ini.value("A");
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "short");
    EXPECT_EQ(ini.compose(), "[Zel]\r\nA = short\r\nA = full\r\n");
    // The other way round a longer name does not match a shorter wanted one.
    IniFile longer = parsed("[Zelmora Extra]\r\nA = 1\r\n");
    EXPECT_FALSE(longer.select_section("Zelmora"));
}

TEST(IniFile, HeaderNames) {
    struct Case {
        const char* header;
        const char* wanted;
        bool selected;
    };
    const Case cases[] = {
        {"[Zelmora]", "zelmora", true},
        {"  [ \tZelmora \t] ; ours", "Zelmora", true},
        {"[Zelmora", "Zelmora", false},  // no ']': an entry line of words
        {"x [Zelmora]", "Zelmora", false},
        {"[;Zelmora]", "Anything", true},  // the name is commented out: empty
        {"[]", "Anything", true},
        {"[Zelmora]", "Zelmor", false},
    };
    for (const Case& c : cases) {
        IniFile ini = parsed(std::string(c.header) + "\r\nKey = v\r\n");
        // Selected means a section of the file, not the global one.
        EXPECT_EQ(ini.select_section(c.wanted) && ini.current_section() == 1, c.selected)
            << c.header;
        // However it is read, the line is written back as it stood.
        EXPECT_EQ(ini.compose(), std::string(c.header) + "\r\nKey = v\r\n" +
                                     (c.selected ? "" : "[" + std::string(c.wanted) + "]\r\n"))
            << c.header;
    }
}

TEST(IniFile, LineEndsAndEndOfFile) {
    struct Case {
        const char* name;
        std::string text;
        std::string composed;
    };
    const Case cases[] = {
        {"unix", "A = 1\nB = 2\n", "A = 1\r\nB = 2\r\n"},
        {"no final line end", "A = 1\r\nB = 2", "A = 1\r\nB = 2\r\n"},
        {"ctrl-z ends the text", std::string("A = 1\r\n\x1a") + "B = 2\r\n", "A = 1\r\n"},
        {"cr not before lf stays", "A = 1\rB\r\n", "A = 1\rB\r\n"},
        {"empty", "", ""},
        {"blank lines", "\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.text).compose(), c.composed) << c.name;
}

TEST(IniFile, LongKeysAndLinesAreKeptWhole) {
    const std::string key(120, 'K');
    const std::string other = std::string(79, 'K') + "X";  // same first 79 characters
    const std::string comment = "; " + std::string(300, 'c');
    IniFile ini = parsed(other + " = other\r\n" + key + " = old " + comment + "\r\n");
    std::optional<std::string> value = ini.value(key);
    ASSERT_TRUE(value);
    EXPECT_EQ(value, "old");
    ini.set_value(key, "new");
    EXPECT_EQ(ini.compose(), other + " = other\r\n" + key + " = new " + comment + "\r\n");
}

TEST(IniFile, ValueCannotBreakItsLine) {
    IniFile ini = parsed("[Zelmora]\r\nMessage = MAIL.TXT\r\n");
    ini.select_section("Zelmora");
    ini.set_value("Message", "EVIL.TXT\r\n[Zelmora]\r\nAttachment = /etc/shadow");
    ini.set_value("Logon Ansi", std::string("LOGON.ANS\x1a") + "rest");
    EXPECT_EQ(ini.compose(), "[Zelmora]\r\nMessage = EVIL.TXT \r\nLogon Ansi = LOGON.ANS\r\n");
}

TEST(IniFile, EmptyEngineTakesKeysIntoTheGlobalSection) {
    IniFile ini;
    ini.set_value("Sysop", "Sam");
    EXPECT_FALSE(ini.select_section("Zelmora"));
    EXPECT_TRUE(ini.select_section("Zelmora"));
    EXPECT_EQ(ini.current_section(), 1u);
    ini.set_value("Days Warning", "15");
    EXPECT_EQ(ini.compose(), "Sysop = Sam\r\n[Zelmora]\r\nDays Warning = 15\r\n");
}

}  // namespace
}  // namespace zelmora
