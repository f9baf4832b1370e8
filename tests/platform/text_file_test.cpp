/*
 * Puts raw bytes into a scratch directory, runs them through TextFile and compares the lines
 * returned or the bytes stored with what DOS text mode gives. Reading takes CR LF or a bare LF as
 * a line end and stops at a Ctrl-Z; writing stores each LF as CR LF. Written text may wait in a
 * buffer, so a test closes or destroys the file before it looks at the disk. One TextFile serves
 * several opens in turn, also after an open that failed.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {

// Long lines print as their start and length.
void PrintTo(const TextLine& line, std::ostream* os) {
    *os << "{\"" << line.text.substr(0, 20) << (line.text.size() > 20 ? "...\"" : "\"") << " ("
        << line.text.size() << "), " << (line.ended ? "LF" : "no LF") << "}";
}

namespace {

using test::DriveMapScope;
using test::ScratchDir;

// The loop tests whether a line came, not its text, so a blank line does not end it.
std::vector<TextLine> read_all(TextFile& file, std::size_t limit) {
    std::vector<TextLine> lines;
    while (auto line = file.read_line(limit))
        lines.push_back(*line);
    return lines;
}

// A line longer than the limit comes as several entries, with ended false on all but the piece
// that reaches the LF.
struct ReadCase {
    const char* name;
    std::string disk;
    std::size_t limit;
    std::vector<TextLine> lines;
};

TEST(TextFile, ReadsLinesAsDosTextMode) {
    const std::string x1023(1023, 'x');
    // In the last case the CR is at offset 8191 and the LF at 8192, so an 8192-byte boundary parts
    // the pair; the limit of 9000 keeps that line in one piece.
    const ReadCase cases[] = {
        {"crlf", "one\r\ntwo\r\n", 254, {{"one", true}, {"two", true}}},
        {"lf only", "one\ntwo\n", 254, {{"one", true}, {"two", true}}},
        {"last line without lf", "one\r\ntwo", 254, {{"one", true}, {"two", false}}},
        {"ctrl-z ends the file",
         "one\r\ntw\x1Ao\r\nthree\r\n",
         254,
         {{"one", true}, {"tw", false}}},
        {"ctrl-z alone", "\x1A\r\n", 254, {}},
        {"empty file", "", 254, {}},
        {"blank lines", "\r\n\n\r\n", 254, {{"", true}, {"", true}, {"", true}}},
        {"lone cr is kept", "a\rb\r\r\n", 254, {{"a\rb\r", true}}},
        {"cr before ctrl-z", "a\r\x1A", 254, {{"a\r", false}}},
        {"2000 characters in pieces",
         std::string(2000, 'x') + "\r\n",
         1023,
         {{x1023, false}, {std::string(977, 'x'), true}}},
        // As the C library's line read: the line feed needs room too.
        {"line exactly at the limit",
         x1023 + "\r\nz\r\n",
         1023,
         {{x1023, false}, {"", true}, {"z", true}}},
        {"cr lf across the read buffer",
         std::string(8191, 'y') + "\r\nz",
         9000,
         {{std::string(8191, 'y'), true}, {"z", false}}},
    };
    ScratchDir t;
    for (const auto& c : cases) {
        t.put("in.txt", c.disk);
        TextFile file;
        ASSERT_TRUE(file.open(t.path("in.txt"), TextFile::Mode::read)) << c.name;
        EXPECT_EQ(read_all(file, c.limit), c.lines) << c.name;
        // Holds after a Ctrl-Z too, though more bytes may follow it on the disk.
        EXPECT_TRUE(file.at_end()) << c.name;
    }
}

TEST(TextFile, WritesCrLfLineEnds) {
    ScratchDir t;
    TextFile file;
    ASSERT_TRUE(file.open(t.path("OUT.TXT"), TextFile::Mode::write));
    EXPECT_TRUE(file.write_line("Sysop = Bob"));
    EXPECT_TRUE(file.write("\n\nNext\n"));
    EXPECT_TRUE(file.print("%s=%d\n", "Days", 15));
    EXPECT_TRUE(file.write_line(""));
    EXPECT_TRUE(file.close());
    // The first CR LF ends "Sysop = Bob", the next two are the "\n\n" given to write, and the last
    // is the empty write_line.
    EXPECT_EQ(t.get("OUT.TXT"), "Sysop = Bob\r\n\r\n\r\nNext\r\nDays=15\r\n\r\n");
}

TEST(TextFile, WriteTruncatesAndAppendKeepsWhatIsThere) {
    ScratchDir t;
    t.put("LOG.TXT", "old line\r\n");
    {
        TextFile file;
        ASSERT_TRUE(file.open(t.path("LOG.TXT"), TextFile::Mode::append));
        EXPECT_TRUE(file.write_line("new line"));
    }  // closed by the destructor, which writes out the buffer
    EXPECT_EQ(t.get("LOG.TXT"), "old line\r\nnew line\r\n");
    TextFile file;
    // Nothing is written after this open, so it is the open itself that empties the file.
    ASSERT_TRUE(file.open(t.path("LOG.TXT"), TextFile::Mode::write));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(t.get("LOG.TXT"), "");
}

TEST(TextFile, AnAppendedFileIsPositionedAtItsEnd) {
    ScratchDir t;
    t.put("7.ANS", "old\r\n");
    TextFile file;
    ASSERT_TRUE(file.open(t.path("7.ANS"), TextFile::Mode::append));
    EXPECT_EQ(file.tell(), 5);
    ASSERT_TRUE(file.write_line("new"));
    // Text still in the buffer counts, at its size on the disk: 5 + 3 letters + CR LF = 10. The
    // flush below must not count it twice.
    EXPECT_EQ(file.tell(), 10);
    ASSERT_TRUE(file.flush());
    EXPECT_EQ(file.tell(), 10);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(t.get("7.ANS"), "old\r\nnew\r\n");
}

TEST(TextFile, AppendingWritesOverAClosingCtrlZ) {
    struct Case {
        const char* before;
        const char* after;
        const char* last_line_read;
    };
    // Only a Ctrl-Z at the very end is the DOS end mark; one inside the text
    // stays where it is.
    const Case cases[] = {
        {"old\r\n\x1A", "old\r\nnew\r\n", "new"},
        {"\x1A", "new\r\n", "new"},
        {"old\x1A\r\n", "old\x1A\r\nnew\r\n", "old"},
        {"old\r\n", "old\r\nnew\r\n", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.before)));
        ScratchDir t;
        t.put("7.BBS", c.before);
        TextFile file;
        ASSERT_TRUE(file.open(t.path("7.BBS"), TextFile::Mode::append));
        ASSERT_TRUE(file.write_line("new"));
        ASSERT_TRUE(file.close());
        EXPECT_EQ(t.get("7.BBS"), c.after);
        // In the third case "new" is on the disk but behind the Ctrl-Z that stayed, so reading
        // ends at "old".
        ASSERT_TRUE(file.open(t.path("7.BBS"), TextFile::Mode::read));
        std::string last;
        while (auto line = file.read_line(80))
            last = line->text;
        EXPECT_EQ(last, c.last_line_read);
    }
}

TEST(TextFile, PositionsAreDiskOffsetsThatCanBeSoughtBackTo) {
    ScratchDir t;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    t.put("HELP.HLP", text);
    TextFile file;
    ASSERT_TRUE(file.open(t.path("HELP.HLP"), TextFile::Mode::read));
    std::vector<std::int64_t> starts;
    for (;;) {
        // Asked before the read, since afterwards the position is that of the following line.
        std::int64_t at = file.tell();
        if (!file.read_line(1023)) break;
        starts.push_back(at);
    }
    ASSERT_EQ(starts.size(), 3000u);
    EXPECT_EQ(starts[1], 8);  // "line 0" and CR LF
    EXPECT_EQ(static_cast<std::size_t>(starts[2999]), text.rfind("line 2999"));
    // The loop above ran to the end of the file, so the first seek must also make it readable
    // again; the others go both back and forward.
    for (const unsigned i : {2500u, 7u, 0u, 2999u}) {
        ASSERT_TRUE(file.seek(starts[i]));
        auto line = file.read_line(1023);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text, "line " + std::to_string(i));
    }
}

TEST(TextFile, ReportsWhatCannotBeOpenedOrStored) {
    ScratchDir t;
    DriveMapScope drives("C=" + t.root());
    TextFile file;
    EXPECT_FALSE(file.open("C:\\MISSING.INI", TextFile::Mode::read));
    EXPECT_EQ(file.error(), ENOENT);
    // Only C: is mapped, so the drive fails, not the file.
    EXPECT_FALSE(file.open("Q:\\ZELMORA.INI", TextFile::Mode::write));
    EXPECT_EQ(file.error(), ENODEV);
    t.mkdir("dir");
    // The directory made as "dir" is found whatever the case; otherwise this would be ENOENT.
    EXPECT_FALSE(file.open("C:\\DIR", TextFile::Mode::read));
    EXPECT_EQ(file.error(), EISDIR);
    // A full disk: the buffered write fails on close, and close says so.
    ASSERT_TRUE(file.open("C:\\LOG.TXT", TextFile::Mode::write));
    {
        FaultScope full_disk(
            [](const FaultPoint& point) { return point.call == FileCall::write ? ENOSPC : 0; });
        // Its result is not checked, as the text may only have reached the buffer. The close has
        // to come while the fault is still in force.
        file.write_line("lost");
        EXPECT_FALSE(file.close());
    }
    EXPECT_EQ(file.error(), ENOSPC);
}

TEST(TextFile, CreatesDosNamesUpperCased) {
    ScratchDir t;
    t.mkdir("display");
    DriveMapScope drives("C=" + t.root());
    TextFile file;
    ASSERT_TRUE(file.open("C:\\DISPLAY\\7.ans", TextFile::Mode::append));
    file.write_line("hello");
    ASSERT_TRUE(file.close());
    // The directory that was there keeps its lower-case name; only the new file's name is
    // upper-cased.
    EXPECT_EQ(t.get("display/7.ANS"), "hello\r\n");
}

}  // namespace
}  // namespace zelmora::platform
