// A bulletin's text goes into its file whole or not at all: appended behind
// what the file holds (over a closing Ctrl-Z), or a new file made with all
// of it; a failure leaves the file as it was, a link is never written
// through.

#include "platform/text_append.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/fault_injection.h"
#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

namespace fs = std::filesystem;
using test::DriveMapScope;
using test::ScratchDir;

// The entries of the scratch directory's DISPLAY folder.
std::set<std::string> entries(const ScratchDir& t) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(t.path() / "DISPLAY"))
        names.insert(e.path().filename().string());
    return names;
}

struct AppendCase {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    std::string after;
};

void PrintTo(const AppendCase& c, std::ostream* os) {
    *os << c.name;
}

class Appending : public ::testing::TestWithParam<AppendCase> {
  protected:
    Appending() { t_.mkdir("DISPLAY"); }
    ScratchDir t_;
    DriveMapScope drives_{"C=" + t_.root()};
};

TEST_P(Appending, TheTextGoesBehindWhatTheFileHolds) {
    const AppendCase& c = GetParam();
    if (c.before) t_.put("DISPLAY/7.ANS", *c.before);
    const TextAppend result = append_whole_text("C:\\DISPLAY\\7.ans", "Hi Fred\r\n@MORE@\r\n");
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), c.after);
    // Under its DOS name, and nothing else left in the directory.
    EXPECT_EQ(entries(t_), std::set<std::string>{"7.ANS"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, Appending,
    ::testing::Values(
        AppendCase{"NewFile", std::nullopt, "Hi Fred\r\n@MORE@\r\n"},
        AppendCase{"EmptyFile", "", "Hi Fred\r\n@MORE@\r\n"},
        AppendCase{"EarlierBulletin", "Old\r\n", "Old\r\nHi Fred\r\n@MORE@\r\n"},
        AppendCase{"OverAClosingCtrlZ", "Old\r\n\x1A", "Old\r\nHi Fred\r\n@MORE@\r\n"},
        AppendCase{"ACtrlZInsideStays", "O\x1Ald\r\n", "O\x1Ald\r\nHi Fred\r\n@MORE@\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// The look-up that an AppendTarget makes is only a hint: a name taken or
// freed between it and the append is dealt with as the disk has it then.
class AppendAfterTheLookUp : public ::testing::Test {
  protected:
    AppendAfterTheLookUp() { t_.mkdir("DISPLAY"); }
    ScratchDir t_;
    DriveMapScope drives_{"C=" + t_.root()};
};

TEST_F(AppendAfterTheLookUp, TheLengthIsTheFilesOwnAndZeroWithoutOne) {
    EXPECT_EQ(AppendTarget("C:\\DISPLAY\\7.ANS").length(), 0);
    t_.put("DISPLAY/7.ANS", "Old\r\n\x1A");
    EXPECT_EQ(AppendTarget("C:\\DISPLAY\\7.ans").length(), 6);
}

TEST_F(AppendAfterTheLookUp, ANameANodeTookMeanwhileIsAppendedTo) {
    const AppendTarget target("C:\\DISPLAY\\7.ANS");
    t_.put("DISPLAY/7.ANS", "Node\r\n");
    EXPECT_TRUE(target.append("Hi Fred\r\n").ok());
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), "Node\r\nHi Fred\r\n");
}

TEST_F(AppendAfterTheLookUp, AFileTheBbsRemovedMeanwhileIsMadeAnew) {
    t_.put("DISPLAY/7.ANS", "Shown\r\n");
    const AppendTarget target("C:\\DISPLAY\\7.ANS");
    fs::remove(t_.path() / "DISPLAY" / "7.ANS");
    EXPECT_TRUE(target.append("Hi Fred\r\n").ok());
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), "Hi Fred\r\n");
    EXPECT_EQ(entries(t_), std::set<std::string>{"7.ANS"});
}

// A bulletin costs one open whether its file is new or there already: a
// name the look-up did not find is made at once, without an open that can
// only fail first.
int g_opens = 0;
int count_opens(const FaultPoint& point) {
    if (point.call == FileCall::open) ++g_opens;
    return 0;
}

TEST_F(AppendAfterTheLookUp, ANewFileAndAnOldOneTakeOneOpenEach) {
    FaultScope counting(count_opens);
    g_opens = 0;
    ASSERT_TRUE(append_whole_text("C:\\DISPLAY\\7.ANS", "Hi Fred\r\n").ok());
    EXPECT_EQ(g_opens, 1);
    g_opens = 0;
    ASSERT_TRUE(append_whole_text("C:\\DISPLAY\\7.ANS", "Bye\r\n").ok());
    EXPECT_EQ(g_opens, 1);
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), "Hi Fred\r\nBye\r\n");
}

class AppendFailures : public ::testing::Test {
  protected:
    AppendFailures() { t_.mkdir("DISPLAY"); }
    ScratchDir t_;
    DriveMapScope drives_{"C=" + t_.root()};
};

TEST_F(AppendFailures, AFullDiskLeavesTheFileAsItWasOrMakesNone) {
    FaultScope full_disk(
        [](const FaultPoint& point) { return point.call == FileCall::write ? ENOSPC : 0; });
    TextAppend result = append_whole_text("C:\\DISPLAY\\7.ANS", "Hi Fred\r\n");
    EXPECT_EQ(result.outcome, TextAppend::Outcome::unwritten);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_TRUE(entries(t_).empty());

    t_.put("DISPLAY/7.ANS", "Old\r\n\x1A");
    result = append_whole_text("C:\\DISPLAY\\7.ANS", "Hi Fred\r\n");
    EXPECT_EQ(result.outcome, TextAppend::Outcome::unwritten);
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), "Old\r\n\x1A");
}

// A file-size limit lets the write store only a part of the text, as a disk
// that fills up during it would: that part is cut off again and the Ctrl-Z
// it wrote over is put back.
TEST_F(AppendFailures, AWriteThatStopsPartWayIsTakenBackOff) {
    t_.put("DISPLAY/7.ANS", "Old\r\n\x1A");
    const std::string path = t_.path("DISPLAY/7.ANS");
    auto append_under_limit = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        const TextAppend result =
            append_whole_text("C:\\DISPLAY\\7.ANS", "A line longer than the limit\r\n");
        std::_Exit(result.outcome == TextAppend::Outcome::unwritten && result.error == EFBIG ? 0
                                                                                             : 1);
    };
    EXPECT_EXIT(append_under_limit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(t_.get("DISPLAY/7.ANS"), "Old\r\n\x1A");
}

TEST_F(AppendFailures, ALinkOrAFifoInPlaceOfTheFileIsRefusedAndLeftAlone) {
    t_.put("TARGET.TXT", "keep");
    fs::create_symlink("../TARGET.TXT", t_.path() / "DISPLAY" / "7.ANS");
    fs::create_symlink("../NOWHERE.TXT", t_.path() / "DISPLAY" / "8.ANS");
    ASSERT_EQ(::mkfifo(t_.path("DISPLAY/9.ANS").c_str(), 0600), 0);
    for (const char* name : {"7.ANS", "8.ANS"}) {
        SCOPED_TRACE(name);
        const TextAppend result =
            append_whole_text(std::string("C:\\DISPLAY\\") + name, "Hi Fred\r\n");
        EXPECT_EQ(result.outcome, TextAppend::Outcome::unopened);
        EXPECT_EQ(result.refused_kind, FileKind::symbolic_link);
    }
    EXPECT_EQ(t_.get("TARGET.TXT"), "keep");
    EXPECT_FALSE(fs::exists(t_.path() / "NOWHERE.TXT"));
    const TextAppend fifo = append_whole_text("C:\\DISPLAY\\9.ANS", "Hi Fred\r\n");
    EXPECT_EQ(fifo.outcome, TextAppend::Outcome::unopened);
    EXPECT_EQ(fifo.refused_kind, FileKind::fifo);
    EXPECT_EQ(entries(t_), (std::set<std::string>{"7.ANS", "8.ANS", "9.ANS"}));
}

TEST_F(AppendFailures, AMissingDirectoryIsAnOpenThatFailed) {
    const TextAppend result = append_whole_text("C:\\NODISPLAY\\7.ANS", "Hi Fred\r\n");
    EXPECT_EQ(result.outcome, TextAppend::Outcome::unopened);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(fs::exists(t_.path() / "NODISPLAY"));
}

}  // namespace
}  // namespace zelmora::platform
