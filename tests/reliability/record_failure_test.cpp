// A record the run cannot read or lock, in the real program: the error box
// keeps its line as ever, and after it standard error says where the file
// is on the host and why: the system's reason for a failed read or lock
// call, a file that ends before the record, or a record that a node kept
// locked through every attempt.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t user_size = 1024;
constexpr std::int64_t conference_size = 1024;

class RecordFailures : public ::testing::Test {
  protected:
    void SetUp() override {
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,"}}};
        board_.write(ZELMORA_FAULTY_BINARY);
        headers_before_ = test::read_file(mwork() / "M0001.HDR");
    }
    fs::path mwork() const { return board_.board().mwork_dir; }
    std::string host(const char* name) const { return (mwork() / name).string(); }

    // The board's day on a clock a thousand times as fast: the four rounds
    // of a minute's attempts at a record held for good take a quarter of a
    // second.
    std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
        std::vector<std::string> env = {"ZELMORA_DRIVES=" + board_.board().drives};
        for (std::string& e : test::faked_clock("@2026-03-15 10:00:00 x1000"))
            env.push_back(std::move(e));
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }
    std::unique_ptr<test::HeadlessProcess> start(std::vector<std::string> extra_env = {}) const {
        return std::make_unique<test::HeadlessProcess>(
            std::vector<std::string>{"/usr/bin/env", "-C", board_.root().string(), board_.program(),
                                     board_.board().ini_path},
            environment(std::move(extra_env)));
    }
    test::ProcessResult run(std::vector<std::string> extra_env = {}) const {
        auto p = start(std::move(extra_env));
        auto result = p->wait_exit(30s);
        EXPECT_TRUE(result.has_value()) << "the run did not end";
        return result.value_or(test::ProcessResult{});
    }
    // The run held at the planned call until `act` is done there, then let
    // go on to its end.
    test::ProcessResult held_at(const std::string& plan, const std::function<void()>& act) const {
        const fs::path held = board_.root() / "HELD";
        const fs::path release = board_.root() / "RELEASE";
        auto p = start({"ZEL_FAULT_PLAN=" + plan, "ZEL_FAULT_HELD=" + held.string(),
                        "ZEL_FAULT_RELEASE=" + release.string()});
        EXPECT_TRUE(appears(held)) << "the run never came to " << plan;
        act();
        test::write_file(release, "");
        auto result = p->wait_exit(30s);
        EXPECT_TRUE(result.has_value()) << "the run did not end";
        return result.value_or(test::ProcessResult{});
    }

    run_test::RunBoard board_;
    std::string headers_before_;
};

struct PlannedFault {
    const char* name;
    const char* plan;  // for the program with the fault injector
    const char* box;   // the error box's line
    const char* file;  // in MWORK
    const char* reason;
};

void PrintTo(const PlannedFault& c, std::ostream* os) {
    *os << c.name;
}

class PlannedFaults : public RecordFailures, public ::testing::WithParamInterface<PlannedFault> {};

TEST_P(PlannedFaults, SayTheHostPathAndTheReasonAfterTheBoxLine) {
    const PlannedFault& c = GetParam();
    const auto result = run({std::string("ZEL_FAULT_PLAN=") + c.plan});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, std::string("Zelmora - Error: ") + c.box + "\n" +
                              "Zelmora - Error: " + host(c.file) + ": " + c.reason + "\n");
    EXPECT_EQ(result.out, "");
}

// A close that fails at the run's end comes after every action was done and
// noted in the journal: the next run, with nothing failing, finishes the
// day and posts no reminder a second time.
TEST_F(RecordFailures, ARunAfterAFailedCloseAtTheEndSendsNothingAgain) {
    const auto failed = run({"ZEL_FAULT_PLAN=close:1:EIO:USERS.SPM"});
    ASSERT_EQ(failed.exit_code, 1) << failed.err;
    const std::string headers = test::read_file(mwork() / "M0001.HDR");
    const std::string text = test::read_file(mwork() / "M0001.TXT");
    ASSERT_NE(headers, headers_before_) << "the failed run posted nothing";
    const auto again = run();
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers);
    EXPECT_EQ(test::read_file(mwork() / "M0001.TXT"), text);
}

// Record 5 of USERS.DAT is the run's seventh read of the file (the clock
// check reads it whole first) and its ninth lock call; the conference's
// record is read once before the posting reserves it, and is then read
// and written once under that reservation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlannedFaults,
    ::testing::Values(
        PlannedFault{"UserRecordReadFails", "read:7:EIO:sticky:USERS.DAT",
                     "Unable to read record 5 of C:\\TRIBBS\\MWORK\\USERS.DAT", "USERS.DAT",
                     "record 5 cannot be read: Input/output error"},
        PlannedFault{"UserRecordLockCallFails", "lock:9:ENOLCK:sticky:USERS.DAT",
                     "Unable to read record 5 of C:\\TRIBBS\\MWORK\\USERS.DAT", "USERS.DAT",
                     "record 5 cannot be locked: No locks available"},
        PlannedFault{"MailCounterWriteFails", "write:1:ENOSPC:sticky:USERS.SPM",
                     "Unable to update record 7 of C:\\TRIBBS\\MWORK\\USERS.SPM", "USERS.SPM",
                     "record 7 cannot be written: No space left on device"},
        PlannedFault{"ReservedConferenceReadFails", "read:2:EIO:MCONF.DAT",
                     "Unable to read record 1 of C:\\TRIBBS\\MWORK\\MCONF.DAT", "MCONF.DAT",
                     "record 1 cannot be read: Input/output error"},
        // A close that fails after writing: the records may not be stored.
        PlannedFault{"ReservedConferenceCloseFails", "close:1:EIO:sticky:MCONF.DAT",
                     "Unable to write: C:\\TRIBBS\\MWORK\\MCONF.DAT", "MCONF.DAT",
                     "the close after writing failed, so what was written may not be stored: "
                     "Input/output error"},
        PlannedFault{"MessageHeaderCloseFails", "close:1:EIO:sticky:M0001.HDR",
                     "Unable to write: C:\\TRIBBS\\MWORK\\M0001.HDR", "M0001.HDR",
                     "the close after writing failed, so what was written may not be stored: "
                     "Input/output error"},
        PlannedFault{"MessageTextCloseFails", "close:1:EIO:sticky:M0001.TXT",
                     "Unable to write: C:\\TRIBBS\\MWORK\\M0001.TXT", "M0001.TXT",
                     "the close after writing failed, so what was written may not be stored: "
                     "Input/output error"},
        PlannedFault{"ReservedConferenceWriteFails", "write:1:ENOSPC:MCONF.DAT",
                     "Unable to write record 1 of C:\\TRIBBS\\MWORK\\MCONF.DAT", "MCONF.DAT",
                     "record 1 cannot be written: No space left on device"},
        // The header goes after the last one; every write of it fails.
        PlannedFault{"MessageHeaderAppendFails", "write:1:ENOSPC:sticky:M0001.HDR",
                     "Unable to append a record to C:\\TRIBBS\\MWORK\\M0001.HDR", "M0001.HDR",
                     "the end of the file cannot be written: No space left on device"},
        PlannedFault{"UserFileLengthFails", "seek:1:EIO:sticky:USERS.DAT",
                     "Unable to read: C:\\TRIBBS\\MWORK\\USERS.DAT", "USERS.DAT",
                     "the file's length cannot be read: Input/output error"},
        // The user files stay open for the whole run and are closed at its
        // end: there a network share tells of a write it could not store.
        PlannedFault{"MailCounterFileCloseFails", "close:1:EIO:USERS.SPM",
                     "Unable to write: C:\\TRIBBS\\MWORK\\USERS.SPM", "USERS.SPM",
                     "the close after writing failed, so what was written may not be stored: "
                     "Input/output error"},
        PlannedFault{"UserFileCloseFails", "close:1:ENOSPC:sticky:USERS.DAT",
                     "Unable to write: C:\\TRIBBS\\MWORK\\USERS.DAT", "USERS.DAT",
                     "the close after writing failed, so what was written may not be stored: "
                     "No space left on device"}),
    [](const ::testing::TestParamInfo<PlannedFault>& test) {
        return std::string(test.param.name);
    });

// A file the run only read loses nothing when its close fails: the run
// completes, says nothing, and its log is written.
TEST_F(RecordFailures, AFailedCloseOfAFileOnlyReadIsNoError) {
    const auto result = run({"ZEL_FAULT_PLAN=close:1:EIO:USERS.IDX"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(board_.log_text().find("[end of transactions]"), std::string::npos);
}

// A node that holds record 5 for good: the run tries it for four rounds of
// a minute each (the first and three reopens), then gives up.
TEST_F(RecordFailures, AUserRecordANodeKeepsLockedIsNamedWithTheWait) {
    NodeLock node(mwork() / "USERS.DAT", 4 * user_size, user_size);
    const auto result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Unable to read record 5 of C:\\TRIBBS\\MWORK\\USERS.DAT\n"
              "Zelmora - Error: " +
                  host("USERS.DAT") +
                  ": a node or another program kept record 5 locked through 276 attempts over "
                  "about 4 minutes\n");
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers_before_);
}

// USERS.DAT cut short under the run, after it counted the records: the read
// of record 5 meets the end of the file.
TEST_F(RecordFailures, AUserFileCutShortSaysWhereItEnds) {
    const auto result = held_at("read:7:HOLD:USERS.DAT", [&] {
        fs::resize_file(mwork() / "USERS.DAT", 4 * user_size + 100);
    });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Unable to read record 5 of C:\\TRIBBS\\MWORK\\USERS.DAT\n"
              "Zelmora - Error: " +
                  host("USERS.DAT") +
                  ": record 5 cannot be read: the file ends at byte 4196, before the record's "
                  "end at byte 5120\n");
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers_before_);
}

// A node takes the conference's record just as the posting comes to reserve
// it (the injector holds the posting's lock call until the node has it):
// the reservation tries for a minute, then the run ends.
TEST_F(RecordFailures, AConferenceRecordANodeKeepsLockedIsNamedWithTheWait) {
    std::unique_ptr<NodeLock> node;
    const auto result = held_at("lock:3:HOLD:MCONF.DAT", [&] {
        node = std::make_unique<NodeLock>(mwork() / "MCONF.DAT", 0, conference_size);
    });
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Zelmora - Error: Unable to lock record 1 of C:\\TRIBBS\\MWORK\\MCONF.DAT\n"
              "Zelmora - Error: " +
                  host("MCONF.DAT") +
                  ": a node or another program kept record 1 locked through 69 attempts over "
                  "59 seconds\n");
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers_before_);
}

}  // namespace
}  // namespace zelmora::reliability
