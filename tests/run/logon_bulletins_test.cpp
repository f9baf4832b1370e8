// Logon bulletins as the BBS shows them: the files in its display
// directory, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "run/logon_bulletins.h"
#include "tests/run/run_fixture.h"

namespace zelmora {
namespace {

using run_test::RunFixture;
namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string trailer =
    " @X0E*@X0F Zelmora v10.0.1.2: Automated subscription renewal reminder\r\n"
    " @X0E*@X0F Renew today to keep your access.\r\n"
    "@MORE@\r\n";

class Bulletins : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        load();
        run->who.name = "BOB BAKER";
        run->who.expiry_date = CalendarDate(3, 30, 2024);
        run->who.days_left = 15;
        set(TemplateKind::logon_ansi, {"@X1F ANSI for @FIRST@"});
        set(TemplateKind::logon_bbs, {"BBS text, @DAYSLEFT@ days"});
        set(TemplateKind::logon_rip, {"!|RIP @USER:12@|"});
    }
    void set(TemplateKind kind, std::vector<std::string> lines) {
        append_bulletin_trailer(lines);
        run->lines(kind) = std::move(lines);
    }
    fs::path display(const std::string& name) const { return bbs.display_dir / name; }
    std::set<std::string> displayed() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(bbs.display_dir))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(Bulletins, AWarnedSubscriberGetsAllThreeVariantsNamedByRecordNumber) {
    write_logon_bulletins(*run);
    EXPECT_EQ(read(display("7.ANS")), "@X1F ANSI for BOB\r\n" + trailer);
    EXPECT_EQ(read(display("7.BBS")), "BBS text, 15 days\r\n" + trailer);
    EXPECT_EQ(read(display("7.RIP")), "!|RIP BOB BAKER   |\r\n" + trailer);
    EXPECT_EQ(displayed(), (std::set<std::string>{"7.ANS", "7.BBS", "7.RIP"}));
    EXPECT_EQ(run->init_error, 0);
}

TEST_F(Bulletins, ALaterLanguageGetsItsNumberInTheExtension) {
    settings->set_language(3);
    run->record = 123;
    write_logon_bulletins(*run);
    EXPECT_EQ(displayed(), (std::set<std::string>{"123.A03", "123.B03", "123.R03"}));
    EXPECT_EQ(read(display("123.A03")), "@X1F ANSI for BOB\r\n" + trailer);
}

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
    EXPECT_EQ(read(display("7.ANS")),
              "@X1F ANSI for BOB\r\n" + trailer + "@X1F ANSI for BOB\r\n" + trailer);
}

TEST_F(Bulletins, ExpiredSubscribersGetOnlyTheExpiredTemplatesThatAreSet) {
    set(TemplateKind::expired_rip, {"Expired, @FIRST@."});
    write_expired_bulletins(*run);
    EXPECT_EQ(displayed(), (std::set<std::string>{"7.RIP"}));
    EXPECT_EQ(read(display("7.RIP")), "Expired, BOB.\r\n" + trailer);
}

TEST_F(Bulletins, AFakeRunWritesNothing) {
    run->fake = true;
    write_logon_bulletins(*run);
    write_expired_bulletins(*run);
    EXPECT_TRUE(displayed().empty());
}

TEST_F(Bulletins, AFileThatCannotBeOpenedIsReportedAndTheOthersAreWritten) {
    fs::create_directories(display("7.BBS"));  // a directory where the file should go
    ::testing::internal::CaptureStderr();
    write_logon_bulletins(*run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.bbs\n");
    EXPECT_EQ(run->init_error, 6);
    EXPECT_EQ(run->unopened, (std::vector<std::string>{"C:\\TRIBBS\\DISPLAY\\7.bbs"}));
    EXPECT_EQ(read(display("7.ANS")), "@X1F ANSI for BOB\r\n" + trailer);
    EXPECT_EQ(read(display("7.RIP")), "!|RIP BOB BAKER   |\r\n" + trailer);
}

}  // namespace
}  // namespace zelmora
