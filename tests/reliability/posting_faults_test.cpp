// Every seek, read, write, sync and close that a posting makes, failed one at
// a time: the run posts a reminder of two parts with an attachment into a
// conference that already holds messages. Whatever fails, no message already
// there is changed, no header points outside its text, MCONF.DAT never falls
// behind the headers (so no number is given twice, by the next run or by a
// node), and the run either finishes the posting whole with exit code 0 or
// ends with exit code 1 and says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;

class PostingFaults : public PristineBoardTest {
  protected:
    void SetUp() override {
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"},
                                               {"Attachment", "C:\\FILES\\NEWS.ZIP"}});
        // 250 lines: a reminder of two parts, for Fred, the one warned today.
        std::vector<std::string> lines = {"Dear @FIRST@,"};
        for (int i = 2; i <= 250; ++i)
            lines.push_back("Line " + std::to_string(i) + " of the reminder.");
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", lines}};
        // Three messages the board had before, numbered 39 to 41.
        auto& conference = board_.description.conferences[0];
        for (const char* subject : {"Welcome", "Rules", "News"}) {
            conference.messages.push_back(
                {"Sam Sysop", "All", subject, {std::string(subject) + " text.", "Bye."}, ""});
        }
        conference.last_message = 41;
        board_.write();
        test::write_file(board_.host("FILES\\NEWS.ZIP"), std::string(40000, 'Z'));
        keep_pristine();
        hdr_before_ = test::file_bytes(mwork() / "M0001.HDR");
        txt_before_ = test::file_bytes(mwork() / "M0001.TXT");
    }

    // The messages the board had are there as they were, byte for byte.
    void expect_old_messages_kept() const {
        const auto hdr = test::file_bytes(mwork() / "M0001.HDR");
        const auto txt = test::file_bytes(mwork() / "M0001.TXT");
        ASSERT_GE(hdr.size(), hdr_before_.size());
        ASSERT_GE(txt.size(), txt_before_.size());
        EXPECT_TRUE(std::equal(hdr_before_.begin(), hdr_before_.end(), hdr.begin()))
            << "an old header was written over";
        EXPECT_TRUE(std::equal(txt_before_.begin(), txt_before_.end(), txt.begin()))
            << "an old text was written over";
    }

    std::vector<std::uint8_t> hdr_before_;
    std::vector<std::uint8_t> txt_before_;
};

TEST_F(PostingFaults, EveryFailedCallOfAPostingLosesNothingAndReusesNoNumber) {
    const FaultRun clean = run_with_plan("");
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.out << clean.result.err;
    const MessageBaseFacts posted = check_message_base(mwork(), 1);
    ASSERT_EQ(posted.headers, 5u);
    ASSERT_EQ(posted.highest, 43);
    expect_old_messages_kept();

    // The files of the message base, and the attachment's source.
    const std::vector<std::string> files = {"MWORK", "FILES/NEWS.ZIP"};
    const std::vector<std::string> kinds = {"seek", "read", "write", "sync", "close"};
    int cases = 0;
    std::map<std::string, int> outcomes;
    for (const std::string& file : files) {
        restore();
        const FaultRun counted = run_with_plan("seek:999999:EIO:" + file);
        for (const std::string& kind : kinds) {
            const long count = counted.calls.at(kind);
            for (long n = 1; n <= count; ++n) {
                const std::string error = fault_errnos[static_cast<std::size_t>(n) % 3];
                const std::string plan = kind + ":" + std::to_string(n) + ":" + error + ":" + file;
                SCOPED_TRACE(plan);
                restore();
                const FaultRun r = run_with_plan(plan);
                ++cases;
                const std::string said = r.result.out + r.result.err;
                // 2: completed, with something (the attachment copy) not written.
                ASSERT_TRUE(r.result.exit_code == 0 || r.result.exit_code == 1 ||
                            r.result.exit_code == 2)
                    << said;
                outcomes[kind + " exit " + std::to_string(r.result.exit_code) + " " +
                         said.substr(0, said.find('\n'))]++;
                expect_old_messages_kept();
                const MessageBaseFacts facts =
                    check_message_base(mwork(), 1, Numbering::after_failure);
                if (r.result.exit_code == 2) {
                    EXPECT_NE(r.result.err, "") << said;
                }
                if (r.result.exit_code == 0 || r.result.exit_code == 2) {
                    // A run that says it is done posted the whole reminder.
                    EXPECT_EQ(facts.headers, 5u) << said;
                    EXPECT_EQ(facts.highest, 43) << said;
                    EXPECT_EQ(facts.last_in_conference, 43) << said;
                    continue;
                }
                EXPECT_NE(said.find("Zelmora - Error: Unable to"), std::string::npos) << said;
                // The next posting numbers on past everything there: sent
                // again on purpose, since the journal keeps the same day's
                // run from posting what the failed one posted.
                const FaultRun next = run_with_plan("", {"--force"});
                EXPECT_EQ(next.result.exit_code, 0) << next.result.out << next.result.err;
                const MessageBaseFacts after =
                    check_message_base(mwork(), 1, Numbering::after_failure);
                EXPECT_EQ(after.headers, facts.headers + 2);
                EXPECT_GT(after.highest, std::max(facts.highest, facts.last_in_conference));
                expect_old_messages_kept();
            }
        }
    }
    std::printf("posting: %d faults injected\n", cases);
    for (const auto& [outcome, times] : outcomes)
        std::printf("  %3d x %s\n", times, outcome.c_str());
}

}  // namespace
}  // namespace zelmora::reliability
