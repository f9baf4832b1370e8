// A run killed (kill -9) while it writes the logon bulletins: every bulletin
// is whole or not there, never empty or cut, and one that a caller has not
// seen yet keeps its bytes (its closing Ctrl-Z included). The test build of
// the program kills itself at its n-th write into the display directory.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/reliability/fault_sweep.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"
#include "tests/support/program_copy.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

Files display_files(const fs::path& display) {
    Files files;
    for (const auto& e : fs::directory_iterator(display))
        files[e.path().filename().string()] = test::read_file(e.path());
    return files;
}

class KilledBulletin : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Fred (record 7) and Ivy (record 10) get two bulletins each: four
        // writes into DISPLAY.
        run_test::describe_every_kind(board_, {{"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},
                                               {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"}});
        board_.description.text_files = {{"ZELMORA\\LOGON.ANS", {"@USER@: @DAYSLEFT@ days."}},
                                         {"ZELMORA\\LOGON.BBS", {"Hi @FIRST@."}}};
        board_.write();
        faulty_ =
            test::place_program(ZELMORA_FAULTY_BINARY, board_.root() / "ZELMORA" / "zelmora-faulty")
                .string();
    }
    fs::path display() const { return board_.board().display_dir; }

    // Bulletins not yet shown to their callers, the first ended by a DOS
    // editor's Ctrl-Z.
    void put_earlier_bulletins() const {
        if (!GetParam()) return;
        test::write_file(display() / "7.ANS", "Earlier\r\n\x1A");
        test::write_file(display() / "10.BBS", "Earlier too\r\n");
    }

    FaultRun run(const std::string& plan) {
        return run_faulty("/usr/bin/env",
                          {"-C", board_.root().string(), faulty_, board_.board().ini_path},
                          board_.environment(), plan, (board_.root() / "fault-report").string());
    }

    run_test::RunBoard board_;
    std::string faulty_;
};

TEST_P(KilledBulletin, LeavesEachBulletinWholeOrAsItWas) {
    put_earlier_bulletins();
    const Files before = display_files(display());
    const FaultRun clean = run("");
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.err;
    const Files whole = display_files(display());
    ASSERT_EQ(whole.size(), 4u);

    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        for (const auto& e : fs::directory_iterator(display()))
            fs::remove(e.path());
        for (const auto& [name, bytes] : before)
            test::write_file(display() / name, bytes);
        // Each run the first of its day: no journal holds what an earlier one did.
        fs::remove(board_.root() / "ZELMORA" / "ZELMORA.JNL");

        const FaultRun killed = run("write:" + std::to_string(n) + ":KILL:DISPLAY");
        ASSERT_EQ(killed.result.exit_code, 128 + SIGKILL);
        const Files after = display_files(display());
        int written = 0;
        for (const auto& [name, bytes] : whole) {
            SCOPED_TRACE(name);
            const auto now = after.find(name);
            const auto earlier = before.find(name);
            if (now != after.end() && now->second == bytes) {
                ++written;
            } else if (earlier != before.end()) {
                EXPECT_TRUE(now != after.end() && now->second == earlier->second);
            } else {
                EXPECT_TRUE(now == after.end()) << "left as " << now->second.size() << " bytes";
            }
        }
        // Those before the kill, in the order the run writes them.
        EXPECT_EQ(written, n - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, KilledBulletin, ::testing::Bool(), [](const auto& test) {
    return std::string(test.param ? "WithEarlierBulletins" : "WithoutBulletins");
});

}  // namespace
}  // namespace zelmora::reliability
