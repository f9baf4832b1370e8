// Logon bulletins as the BBS shows them: the files in its display
// directory, byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "run/logon_bulletins.h"
#include "tests/run/run_fixture.h"
#include "tests/support/file_io.h"

namespace zelmora {
namespace {

using run_test::RunFixture;
namespace fs = std::filesystem;

using test::read_file;

// Ending expected after the lines of each template; set() adds it through append_bulletin_trailer.
// The colour codes and @MORE@ are expected in the file as they stand, not expanded.
const std::string trailer =
    " @X0E*@X0F Zelmora v10.0.1.2: Automated subscription renewal reminder\r\n"
    " @X0E*@X0F Renew today to keep your access.\r\n"
    "@MORE@\r\n";

class Bulletins : public RunFixture {
  protected:
    // load() comes first because the lines after it change the subscriber and templates of the
    // run. The record number is not set here: the 7 in the expected file names comes from the base
    // fixture.
    void SetUp() override {
        RunFixture::SetUp();
        load();
        run->subscriber().name = "BOB BAKER";
        run->subscriber().classification.expiry_date = CalendarDate(3, 30, 2024);
        // Set by hand, not worked out from the expiry date, so @DAYSLEFT@ must print 15 whatever
        // today is.
        run->subscriber().classification.days_left = 15;
        set(TemplateKind::logon_ansi, {"@X1F ANSI for @FIRST@"});
        set(TemplateKind::logon_bbs, {"BBS text, @DAYSLEFT@ days"});
        set(TemplateKind::logon_rip, {"!|RIP @USER:12@|"});
    }
    // The lines are taken by value, so the trailer goes onto a local copy that is then moved into
    // the run.
    void set(TemplateKind kind, std::vector<std::string> lines) {
        append_bulletin_trailer(lines);
        run->template_lines(kind) = std::move(lines);
    }
    fs::path display(const std::string& name) const { return bbs.display_dir / name; }
    // A set, because directory iteration has no fixed order. Comparing it whole also catches a
    // file too many.
    std::set<std::string> displayed() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(bbs.display_dir))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(Bulletins, AWarnedSubscriberGetsAllThreeVariantsNamedByRecordNumber) {
    write_logon_bulletins(*run);
    EXPECT_EQ(read_file(display("7.ANS")), "@X1F ANSI for BOB\r\n" + trailer);
    EXPECT_EQ(read_file(display("7.BBS")), "BBS text, 15 days\r\n" + trailer);
    // @USER:12@ pads to 12 columns: BOB BAKER has 9 characters, so three blanks follow it.
    EXPECT_EQ(read_file(display("7.RIP")), "!|RIP BOB BAKER   |\r\n" + trailer);
    EXPECT_EQ(displayed(), (std::set<std::string>{"7.ANS", "7.BBS", "7.RIP"}));
    EXPECT_TRUE(run->bulletin_failures().empty());
}

TEST_F(Bulletins, ALaterLanguageGetsItsNumberInTheExtension) {
    set_options(options_with_language(3));
    run->subscriber().record = 123;
    write_logon_bulletins(*run);
    // The first letter of the extension stays and the language follows in two digits: ANS with
    // language 3 becomes A03.
    EXPECT_EQ(displayed(), (std::set<std::string>{"123.A03", "123.B03", "123.R03"}));
    EXPECT_EQ(read_file(display("123.A03")), "@X1F ANSI for BOB\r\n" + trailer);
}

// Languages 0 and 1 keep the plain extension. So does 100, which would need a third digit. The
// function returns lower case, while the files on disk are named in upper case.
TEST_F(Bulletins, ExtensionsForEachLanguage) {
    EXPECT_EQ(bulletin_extension("ans", 0), "ans");
    EXPECT_EQ(bulletin_extension("ans", 1), "ans");
    EXPECT_EQ(bulletin_extension("bbs", 2), "b02");
    EXPECT_EQ(bulletin_extension("rip", 12), "r12");
    EXPECT_EQ(bulletin_extension("ans", 99), "a99");
    EXPECT_EQ(bulletin_extension("ans", 100), "ans");
}

TEST_F(Bulletins, ASecondReminderIsAppendedBelowTheFirst) {
    write_logon_bulletins(*run);
    write_logon_bulletins(*run);
    EXPECT_EQ(read_file(display("7.ANS")),
              "@X1F ANSI for BOB\r\n" + trailer + "@X1F ANSI for BOB\r\n" + trailer);
}

TEST_F(Bulletins, ExpiredSubscribersGetOnlyTheExpiredTemplatesThatAreSet) {
    set(TemplateKind::expired_rip, {"Expired, @FIRST@."});
    // The three logon templates from SetUp are still set, yet none of them may show up here.
    write_expired_bulletins(*run);
    EXPECT_EQ(displayed(), (std::set<std::string>{"7.RIP"}));
    EXPECT_EQ(read_file(display("7.RIP")), "Expired, BOB.\r\n" + trailer);
}

TEST_F(Bulletins, AFakeRunWritesNothing) {
    set_options(fake_options());
    write_logon_bulletins(*run);
    write_expired_bulletins(*run);
    EXPECT_TRUE(displayed().empty());
}

TEST_F(Bulletins, AFileThatCannotBeOpenedIsReportedAndTheOthersAreWritten) {
    fs::create_directories(display("7.BBS"));  // a directory where the file should go
    ::testing::internal::CaptureStderr();
    write_logon_bulletins(*run);
    // The report names the file by its DOS path with the extension in lower case, though the file
    // on disk is 7.BBS. The failure list holds the same text without the newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.bbs "
              "(a directory, not a file)\n");
    EXPECT_EQ(run->bulletin_failures(),
              (std::vector<std::string>{"Unable to open bulletin output file: "
                                        "C:\\TRIBBS\\DISPLAY\\7.bbs (a directory, not a file)"}));
    EXPECT_EQ(read_file(display("7.ANS")), "@X1F ANSI for BOB\r\n" + trailer);
    EXPECT_EQ(read_file(display("7.RIP")), "!|RIP BOB BAKER   |\r\n" + trailer);
}

// A disk that fills while a bulletin is written: the report says so, and
// does not send the sysop looking for a file that cannot be opened.
TEST_F(Bulletins, AFileThatCannotBeWrittenIsReportedAsSuch) {
    // Runs in the child process of EXPECT_EXIT, so the size limit, the ignored signal and the
    // closed standard error do not reach the other tests.
    auto write_on_a_full_disk = [&] {
        // By default SIGXFSZ ends the process; ignored, the write fails with "File too large"
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Standard error into a pipe, which no file size limit touches.
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) std::_Exit(3);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        const rlimit limit{10, 10};  // as a disk that fills after 10 bytes
        setrlimit(RLIMIT_FSIZE, &limit);
        write_logon_bulletins(*run);
        ::close(STDERR_FILENO);
        ::close(pipe_ends[1]);
        char buffer[512];
        // Both write ends are closed by now, so this read returns even if nothing was reported.
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        const std::string err(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::string line =
            "Unable to write bulletin output file: C:\\TRIBBS\\DISPLAY\\7.ans (" +
            display("7.ANS").string() + "): File too large";
        // Only the start and the first entry are compared, since the other variants meet the same
        // limit and may add reports of their own.
        const bool reported = err.starts_with(line + "\n") && !run->bulletin_failures().empty() &&
                              run->bulletin_failures().front() == line;
        std::_Exit(reported ? 0 : 1);
    };
    // The child checks the text itself through the pipe, so the pattern for its standard error is
    // empty.
    EXPECT_EXIT(write_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelmora
