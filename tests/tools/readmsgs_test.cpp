// zelmora-readmsgs run as a sysop runs it, on boards the generator writes.
// Expected listings are written out in full: the layout is what a sysop reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shell_command.h"
#include "tools/bbs_generator.h"

namespace zelmora::bbsgen {
namespace {

namespace fs = std::filesystem;
using zelmora::test::file_bytes;
using zelmora::test::ScratchDir;
using zelmora::test::write_bytes;

// What one run of the tool leaves behind. The status starts at -1, so a Result that was never
// filled in can't pass for an exit code of 0.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the tool through a shell and splits what it prints. The shell reads `arguments` as it
// stands, so a caller must quote anything with backslashes or control characters itself. `env`
// goes in front of the command as NAME=value settings, which hold for that one run only; when it
// is empty, just a leading blank is left.
Result readmsgs(const ScratchDir& dir, const std::string& arguments, const std::string& env = {}) {
    // The shell result carries a single text, so standard error goes to a file of its own. That
    // lets a test check that a listing comes with no complaint, or a complaint with no listing.
    const fs::path err = dir.path() / "stderr.txt";
    const std::string command = env + " " + ZEL_BINARY_DIR + "/tools/msgbase/zelmora-readmsgs " +
                                arguments + " 2>" + err.string();
    const zelmora::test::ShellResult run = zelmora::test::run_shell(command);
    Result r;
    r.status = run.status;
    r.out = run.text;
    r.err = zelmora::test::read_file(err);
    // The file lies in the same scratch directory as the board, so it is taken away again before
    // the next run.
    fs::remove(err);
    return r;
}

// Conference 2 holds two messages: a reminder with an attachment, and one
// whose text carries code page 437 letters, an ANSI escape and a line feed.
BbsDescription two_messages() {
    // The tests below count on the exact bytes of this board. The first text takes 10 + 1 + 17
    // bytes, one byte ending each line, and a closing NUL: 29 in all. The second takes 12 + 1 + 1
    // = 14, so it starts at offset 29 and M0002.TXT holds 43 bytes. Changing a word here shifts
    // the listed lengths and the offsets that the damage cases write to.
    BbsDescription d;
    d.today = {2024, 3, 10};
    UserSpec bob;
    bob.name = "Bob Baker";
    d.users = {bob};
    d.conferences = {ConferenceSpec::named("Main Board"), ConferenceSpec::named("Subscribers")};
    // The last message is number 42, so the two messages come out as 41 and 42. That keeps message
    // numbers apart from record numbers, which are 1 and 2.
    d.conferences[1].last_message = 42;
    d.conferences[1].flags = 1;
    d.conferences[1].messages = {
        MessageSpec{"Sam Sysop",
                    "Bob Baker",
                    "Subscription Expiry",
                    {"Dear Bob,", "", "your time is up."},
                    "renewal.txt"},
        MessageSpec{"Bob Baker", "Sam Sysop", "Re: caf\x82", {"\xC9\xCD\xBB \x1b[1m\ntwo"}, {}},
    };
    return d;
}

TEST(ReadMessages, ShowsEveryHeaderFieldAndTheTextAsLines) {
    ScratchDir dir;
    const GeneratedBbs bbs = write_bbs(two_messages(), dir.path());
    const std::string mwork = bbs.mwork_dir.string();
    const Result r = readmsgs(dir, bbs.main_dir.string() + " 2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared, blanks included: the empty line of the first text still gets
    // its four blanks of indentation. In the second text the escape and line feed bytes must show
    // as the glyphs ← and ◙, so neither acts on the terminal or breaks the line.
    EXPECT_EQ(r.out, "Conference 2: Subscribers (last message number 42)\n" + mwork +
                         "/M0002.HDR: 2 messages\n" + mwork +
                         "/M0002.TXT: 43 bytes\n"
                         "\n"
                         "Message 41 (record 1)\n"
                         "  From:       Sam Sysop\n"
                         "  To:         Bob Baker\n"
                         "  Subject:    Subscription Expiry\n"
                         "  Date:       03/10/24 09:41\n"
                         "  Flags:      bit 0\n"
                         "  Attachment: RENEWAL.TXT\n"
                         "  Text:       offset 0, length 29\n"
                         "\n"
                         "    Dear Bob,\n"
                         "    \n"
                         "    your time is up.\n"
                         "\n"
                         "Message 42 (record 2)\n"
                         "  From:       Bob Baker\n"
                         "  To:         Sam Sysop\n"
                         "  Subject:    Re: café\n"
                         "  Date:       03/10/24 09:42\n"
                         "  Flags:      bit 0\n"
                         "  Attachment: (none)\n"
                         "  Text:       offset 29, length 14\n"
                         "\n"
                         "    ╔═╗ ←[1m◙two\n");
}

TEST(ReadMessages, ListsTheConferencesWithoutANumber) {
    ScratchDir dir;
    const GeneratedBbs bbs = write_bbs(two_messages(), dir.path());
    const Result r = readmsgs(dir, bbs.main_dir.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Message base in " + bbs.main_dir.string() + "\n" + bbs.mwork_dir.string() +
                         "/MCONF.DAT: 2 conferences\n"
                         "\n"
                         "Conf  Name                                          Last  Messages\n"
                         "   1  Main Board                                       0         0\n"
                         "   2  Subscribers                                     42         2\n");
}

TEST(ReadMessages, FindsTheBoardByItsDosPathWhateverTheCaseOfItsNames) {
    ScratchDir dir;
    BbsDescription d = two_messages();
    // With the files in lower case on disk, the upper case path given below only matches if the
    // lookup ignores case. The listing must then name m0002.hdr as the disk has it.
    d.lower_case_names = true;
    const GeneratedBbs bbs = write_bbs(d, dir.path());
    // Drive C is mapped to the board's root, the directory above TRIBBS. The single quotes keep
    // the shell from eating the backslash.
    const Result r =
        readmsgs(dir, "'C:\\TRIBBS' 2", "ZELMORA_DRIVES='C=" + bbs.root.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(bbs.mwork_dir.string() + "/m0002.hdr: 2 messages\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("    your time is up.\n"), std::string::npos) << r.out;
}

// Each kind of damage is marked where it is and turns the exit code to 1;
// what can still be shown is shown.
TEST(ReadMessages, MarksWhatDoesNotAddUp) {
    // The damage functions capture nothing, so they fit a plain function pointer. `line` is the
    // text that must turn up somewhere in the listing.
    struct Case {
        const char* name;
        void (*damage)(const GeneratedBbs&);
        const char* line;
    } const cases[] = {
        {"text file cut short",
         [](const GeneratedBbs& b) { fs::resize_file(b.mwork_dir / "M0002.TXT", 30); },
         "  ! the text lies outside M0002.TXT, which holds 30 bytes\n"},
        {"closing NUL overwritten",
         [](const GeneratedBbs& b) {
             // Offset 28 is the last byte of the first text, which fills offsets 0 to 28, so this
             // replaces its closing NUL.
             auto text = file_bytes(b.mwork_dir / "M0002.TXT");
             text.at(28) = 'x';
             write_bytes(b.mwork_dir / "M0002.TXT", text);
         },
         "  ! the text does not end in a NUL byte\n"},
        {"header file ends in a partial record",
         [](const GeneratedBbs& b) { fs::resize_file(b.mwork_dir / "M0002.HDR", 2048 + 100); },
         "! M0002.HDR ends in a partial record of 100 bytes\n"},
        {"recipient hash of another name",
         [](const GeneratedBbs& b) {
             // The hash is a 16-bit number, low byte first, in the first message's record. The
             // right value 38833 is 0x97B1, so both bytes must be replaced to make it read 1.
             auto hdr = file_bytes(b.mwork_dir / "M0002.HDR");
             hdr.at(315) = 0x01;
             hdr.at(316) = 0x00;
             write_bytes(b.mwork_dir / "M0002.HDR", hdr);
         },
         "  ! the To name hash is 1; the name gives 38833\n"},
        {"reserved flag bit set",
         [](const GeneratedBbs& b) {
             // The flags are four bytes from offset 319, lowest first. 0x10 in the fourth byte is
             // bit 3 * 8 + 4 = 28; bit 0 lies in the first byte and stays set.
             auto hdr = file_bytes(b.mwork_dir / "M0002.HDR");
             hdr.at(319 + 3) = 0x10;
             write_bytes(b.mwork_dir / "M0002.HDR", hdr);
         },
         "  Flags:      bit 0, bit 28\n  Attachment: RENEWAL.TXT\n  Text:       offset 0, length "
         "29\n"
         "  ! reserved flag bits are set\n"},
        {"conference number behind its messages",
         [](const GeneratedBbs& b) {
             // Conference 2 has the second 1024-byte record. Its last message number goes from 42
             // to 40 by the low byte alone, while the headers still say 41 and 42.
             auto mconf = file_bytes(b.mwork_dir / "MCONF.DAT");
             mconf.at(1024 + 47) = 40;
             write_bytes(b.mwork_dir / "MCONF.DAT", mconf);
         },
         "\n! MCONF.DAT's last message number 40 is below message 42\n"},
    };
    // A fresh board for each case keeps the damage from adding up, which the count of exactly one
    // problem below depends on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const GeneratedBbs bbs = write_bbs(two_messages(), dir.path());
        c.damage(bbs);
        const Result r = readmsgs(dir, bbs.main_dir.string() + " 2");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "zelmora-readmsgs: 1 problem found, marked with \"!\"\n");
        // Message 42 must be listed even when the damage sits in message 41 or in the files around
        // them.
        EXPECT_NE(r.out.find("Message 42 (record 2)\n"), std::string::npos) << r.out;
    }
}

TEST(ReadMessages, ExplainsAWrongCommandLine) {
    ScratchDir dir;
    const GeneratedBbs bbs = write_bbs(two_messages(), dir.path());
    const std::string main = bbs.main_dir.string();
    // The strings are std::string here, since several are built from the scratch path. Status 2 is
    // for arguments that make no sense, such as conference 0; status 1 is for well-formed ones
    // that name something that isn't there, such as conference 3 of 2.
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    } const cases[] = {
        {main + " 3", 1, "zelmora-readmsgs: there is no conference 3; MCONF.DAT holds 2\n"},
        {main + " 0", 2, "zelmora-readmsgs: not a conference number: 0\n"},
        {main + " x", 2, "zelmora-readmsgs: not a conference number: x\n"},
        {main + " 1 2", 2, "zelmora-readmsgs: unexpected argument: 2\n"},
        {(dir.path() / "nowhere").string(), 1,
         "zelmora-readmsgs: " + (dir.path() / "nowhere").string() + " is not a directory\n"},
        // A control character typed (or pasted) reaches the terminal as '?'.
        {"'" + main + "/x\x1b[2Jy'", 1,
         "zelmora-readmsgs: " + main + "/x?[2Jy is not a directory\n"},
        {"'Q:\\TRIBBS'", 1,
         "zelmora-readmsgs: the drive of Q:\\TRIBBS is not mapped (see ZELMORA_DRIVES)\n"},
    };
    for (const auto& c : cases) {
        // Only drive C is mapped, so the Q: path fails on its drive before any directory is looked
        // at.
        const Result r = readmsgs(dir, c.arguments, "ZELMORA_DRIVES='C=" + main + "'");
        EXPECT_EQ(r.status, c.status) << c.arguments;
        // Compares the first line of the error text with its line feed, leaving out whatever
        // follows. With no line feed at all, npos + 1 wraps to 0 and the empty string fails the
        // comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    const Result help = readmsgs(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so this tests how the help begins
    // without fixing the rest.
    EXPECT_EQ(help.out.rfind("Usage: zelmora-readmsgs BBS-MAIN-DIR [CONFERENCE]\n"
                             "       zelmora-readmsgs --help | --version\n",
                             0),
              0u);
    const Result version = readmsgs(dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zelmora-readmsgs, part of Zelmora 10.0.1.2\n");
    EXPECT_EQ(version.err, "");
    const Result none = readmsgs(dir, "");
    // A call without arguments prints the usage too, but on standard error and with status 2,
    // unlike --help.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err.rfind("Usage: zelmora-readmsgs", 0), 0u);

    // A main directory without a message base says what it looked for.
    const Result empty = readmsgs(dir, dir.path().string());
    // The scratch directory exists, so the run gets past the directory check and fails on
    // MCONF.DAT instead.
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("MCONF.DAT: No such file or directory (is "), std::string::npos)
        << empty.err;
}

}  // namespace
}  // namespace zelmora::bbsgen
