// Faults of the host's file calls while the program starts on a board: every
// open, read, seek and lock of the start-up made to fail in turn. Each case
// ends with exit code 1 and a message that says why, or goes on; none
// changes a byte of the board or of the configuration.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

// Every file of the board, by its path under the drive root.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), root).string()] = test::read_file(e.path());
        }
    }
    return files;
}

class StartUpFaults : public BoardTest {};

TEST_F(StartUpFaults, EveryFailedCallEndsWithAMessageOrGoesOnAndChangesNothing) {
    const auto& board = make_board();
    const std::string report = (scratch_.path() / "fault-report").string();
    const fs::path root = scratch_.path() / "TRIBBS";
    const auto before = snapshot(root);
    const std::string ini_before = test::read_file(board.ini_file);

    const FaultRun clean = run_faulty({board.ini_path}, environment(), "", report);
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.err;
    ASSERT_GT(clean.calls.at("open"), 0);

    int cases = 0;
    int stopped = 0;
    std::map<std::string, int> outcomes;
    for (const char* kind : call_kinds) {
        const long count = clean.calls.at(kind);
        for (const long n : sweep_points(count)) {
            const std::string error = fault_errnos[static_cast<std::size_t>(n) % 3];
            const std::string plan = std::string(kind) + ":" + std::to_string(n) + ":" + error;
            SCOPED_TRACE(plan);
            const FaultRun run = run_faulty({board.ini_path}, environment(), plan, report);
            ++cases;
            EXPECT_EQ(run.fired, n <= count);
            const std::string said = run.result.out + run.result.err;
            if (run.result.exit_code == 1) {
                ++stopped;
                // One line that names what failed.
                EXPECT_FALSE(said.empty());
                EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
            } else {
                EXPECT_EQ(run.result.exit_code, 0) << said;
                // Going on quietly, or into the setup program when the BBS's
                // files cannot be used, as for a board that is not there.
                if (!said.empty()) {
                    EXPECT_EQ(said,
                              "Zelmora - Warning: Couldn't init API - check \"System Options\"\n");
                }
            }
            outcomes[std::to_string(run.result.exit_code) + " " +
                     said.substr(0, said.find('\n'))]++;
            EXPECT_EQ(snapshot(root), before);
            EXPECT_EQ(test::read_file(board.ini_file), ini_before);
        }
    }
    EXPECT_GT(stopped, 0);
    RecordProperty("faults_injected", cases);
    std::printf("start-up: %d faults injected, %d ended with exit code 1\n", cases, stopped);
    for (const auto& [outcome, times] : outcomes)
        std::printf("  %3d x exit %s\n", times, outcome.c_str());
}

}  // namespace
}  // namespace zelmora::reliability
