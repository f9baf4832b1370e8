// A renewal run on a board whose nodes are busy: a simulated node holds
// user, conference and system records locked, rewrites users' last calls
// and flags and posts to the run's conference while the real program posts
// its reminders there; two programs run on one board at once; and two runs
// post beside a node that locks only the bytes it appends. Nothing a node
// did is lost, and the message base stays whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/reliability/message_base_check.h"
#include "tests/reliability/node_simulator.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;

constexpr int warned_users = 40;

class LiveNodes : public ::testing::Test {
  protected:
    void SetUp() override {
        using D = bbsgen::DateSpec;
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
        // Every one of them on the first day of the warning: a reminder each.
        for (int i = 1; i <= warned_users; ++i) {
            board_.description.users.push_back(
                run_test::user("Warned User" + std::to_string(i), 30, D::at(15), D::at(-2)));
        }
        board_.description.text_files = {
            {"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,", "your access ends in @DAYSLEFT@ days."}}};
        board_.description.conferences[0].last_message = 100;
        board_.description.message_counter = 500;
        board_.write();
        users_before_ = test::file_bytes(mwork() / "USERS.DAT");
        spm_before_ = test::file_bytes(mwork() / "USERS.SPM");
    }

    fs::path mwork() const { return board_.board().mwork_dir; }
    int user_count() const { return static_cast<int>(users_before_.size() / 1024); }

    // The board's day on a clock that runs ten times as fast, so that the
    // program's one-second retries are short here.
    std::unique_ptr<test::HeadlessProcess> start_program(std::string ini = {}) const {
        if (ini.empty()) ini = board_.board().ini_path;
        return std::make_unique<test::HeadlessProcess>(
            std::vector<std::string>{"/usr/bin/env", "-C", board_.root().string(), board_.program(),
                                     ini},
            board_.faster_environment());
    }

    // What the programs and the node did, checked against the files.
    void check(const NodeWork& node, int programs) {
        const MessageBaseFacts facts = check_message_base(mwork(), 1);
        const int reminders = warned_users + 1;  // and Fred, warned on his first day
        EXPECT_EQ(facts.headers,
                  static_cast<std::size_t>(reminders * programs) + node.posted.size());
        EXPECT_EQ(facts.highest, 100 + static_cast<int>(facts.headers));

        // Every message the node posted is there under its number.
        const auto hdr = test::file_bytes(mwork() / "M0001.HDR");
        std::set<std::int32_t> from_node;
        for (std::size_t i = 0; i < hdr.size() / 1024; ++i) {
            if (test::text_at(hdr, i * 1024) == "Node Two")
                from_node.insert(s32(hdr, i * 1024 + 303));
        }
        EXPECT_EQ(from_node, std::set<std::int32_t>(node.posted.begin(), node.posted.end()));

        // The node's changes of users are all there, the program's too.
        const auto users = test::file_bytes(mwork() / "USERS.DAT");
        ASSERT_EQ(users.size(), users_before_.size());
        for (const auto& [r, change] : node.users) {
            const std::size_t at = static_cast<std::size_t>(r - 1) * 1024;
            EXPECT_EQ(test::text_at(users, at + 391), change.last_call) << "user " << r;
            EXPECT_EQ(test::le16(users, at + 458) & 0x3FF, change.flags) << "user " << r;
        }
        // The sysop sent every reminder.
        EXPECT_EQ(test::le32(users, 448), test::le32(users_before_, 448) +
                                              static_cast<std::uint32_t>(reminders * programs));
        const auto sysdat = test::file_bytes(board_.board().main_dir / "SYSDAT1.DAT");
        EXPECT_EQ(test::le16(sysdat, 1431),
                  500u + static_cast<unsigned>(reminders * programs) + node.posted.size());
        const auto spm = test::file_bytes(mwork() / "USERS.SPM");
        ASSERT_EQ(spm.size(), spm_before_.size());
        unsigned credited = 0;
        for (std::size_t r = 0; r < spm.size() / 13; ++r)
            credited += test::le16(spm, r * 13 + 8) - test::le16(spm_before_, r * 13 + 8);
        EXPECT_EQ(credited, static_cast<unsigned>(reminders * programs));

        std::printf(
            "%d program(s): %zu node posts, %ld node changes of %zu users kept, %ld holds; "
            "%zu headers, numbers %d..%d\n",
            programs, node.posted.size(), node.user_changes, node.users.size(), node.holds,
            facts.headers, 101, facts.highest);
    }

    run_test::RunBoard board_;
    std::vector<std::uint8_t> users_before_;
    std::vector<std::uint8_t> spm_before_;
};

TEST_F(LiveNodes, ARunBesideABusyNodeLosesNothingOfEither) {
    NodeSimulator node(board_.board().main_dir, user_count(), 2612, 1500);
    // The node is at work, its first message posted: a run that happens to
    // finish within the node's first few steps must still find one to keep.
    const fs::path headers = mwork() / "M0001.HDR";
    const auto node_posted = [&headers] {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(headers, error);
        return !error && size >= 1024;
    };
    for (int waited = 0; waited < 200 && !node_posted(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto program = start_program();
    const auto result = program->wait_exit(std::chrono::seconds(120));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exit_code, 0) << result->out << result->err;
    EXPECT_EQ(result->err, "");
    const NodeWork work = node.finish();
    EXPECT_GT(work.user_changes, 0);
    EXPECT_GT(work.posted.size(), 0u);
    check(work, 1);
}

// Two configurations of one board (each with its own log, journal and
// lock) run at once beside a node: every number stays apart.
TEST_F(LiveNodes, TwoProgramsAndANodeOnOneBoardKeepEveryNumberApart) {
    const fs::path ini = board_.board().ini_file;
    fs::copy_file(ini, ini.parent_path() / "SECOND.INI");
    NodeSimulator node(board_.board().main_dir, user_count(), 1954, 1000);
    auto first = start_program();
    auto second = start_program((ini.parent_path() / "SECOND.INI").string());
    const auto a = first->wait_exit(std::chrono::seconds(120));
    const auto b = second->wait_exit(std::chrono::seconds(120));
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(a->exit_code, 0) << a->err;
    EXPECT_EQ(b->exit_code, 0) << b->err;
    check(node.finish(), 2);
}

// The same configuration started while a run of it is under way: the second
// finds it in progress, says so, and writes nothing; the first does the work.
// The first is held inside its run (at its first action's journal entry, the
// lock taken) until the second has ended, so the two always overlap.
TEST_F(LiveNodes, TwoRunsOfOneConfigurationStartedTogetherDoTheWorkOnce) {
    const std::string faulty = place_faulty_build(board_);
    const fs::path release = board_.root() / "release";
    std::vector<std::string> env = board_.faster_environment();
    env.push_back("ZEL_FAULT_PLAN=write:3:HOLD:.JNL");
    env.push_back("ZEL_FAULT_RELEASE=" + release.string());
    test::HeadlessProcess first(
        {"/usr/bin/env", "-C", board_.root().string(), faulty, board_.board().ini_path}, env);
    const fs::path journal = board_.root() / "ZELMORA" / "ZELMORA.JNL";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test::read_file(journal).find("run ") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto idle = start_program()->wait_exit(std::chrono::seconds(60));
    ASSERT_TRUE(idle.has_value());
    EXPECT_EQ(idle->exit_code, 75) << idle->err;
    const std::string lock = (board_.root() / "ZELMORA" / "ZELMORA.LCK").string();
    EXPECT_EQ(idle->err, "Zelmora - Busy: another run is in progress on this board (" + lock +
                             " is held by process " + std::to_string(first.pid()) +
                             "); nothing was written.\n");
    EXPECT_EQ(idle->out, "");
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), "");  // nothing yet, from either

    test::write_file(release, "");
    const auto worker = first.wait_exit(std::chrono::seconds(120));
    ASSERT_TRUE(worker.has_value());
    EXPECT_EQ(worker->exit_code, 0) << worker->err;
    check(NodeWork{}, 1);
}

// A node that posts with one lock per access, locking only the bytes it
// appends while it writes them, beside two runs on a board of many
// subscribers: every message of all three whole, nothing written over, the
// runs' numbers unique and ascending.
class BesideAnAppendingNode : public ::testing::Test {
  protected:
    static constexpr int subscribers = 1200;

    void SetUp() override {
        using D = bbsgen::DateSpec;
        run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
        for (int i = 1; i <= subscribers; ++i) {
            board_.description.users.push_back(
                run_test::user("Warned User" + std::to_string(i), 30, D::at(15), D::at(-2)));
        }
        board_.description.text_files = {
            {"ZELMORA\\REMIND.TXT", {"Dear @USER@,", "your access ends in @DAYSLEFT@ days."}}};
        board_.description.conferences[0].last_message = 100;
        board_.write();
    }
    // A second configuration of the board (its own journal and lock), so
    // that both runs work at once.
    std::unique_ptr<test::HeadlessProcess> start_program(bool second = false) const {
        std::string ini = board_.board().ini_path;
        if (second) {
            const fs::path copy = board_.board().ini_file.parent_path() / "SECOND.INI";
            if (!fs::exists(copy)) fs::copy_file(board_.board().ini_file, copy);
            ini = copy.string();
        }
        return std::make_unique<test::HeadlessProcess>(
            std::vector<std::string>{"/usr/bin/env", "-C", board_.root().string(), board_.program(),
                                     ini},
            board_.faster_environment());
    }
    fs::path mwork() const { return board_.board().mwork_dir; }

    run_test::RunBoard board_;
};

TEST_F(BesideAnAppendingNode, EveryMessageOfTheNodeAndBothRunsStaysWhole) {
    NodeSimulator node(board_.board().main_dir, 0, 1871, 3, NodePosting::lock_per_access);
    auto first = start_program();
    auto second = start_program(true);
    const auto a = first->wait_exit(std::chrono::seconds(240));
    const auto b = second->wait_exit(std::chrono::seconds(240));
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(a->exit_code, 0) << a->err;
    EXPECT_EQ(b->exit_code, 0) << b->err;
    const NodeWork work = node.finish();

    // Every text inside the file, closed by its NUL, sharing no byte.
    const MessageBaseFacts facts = check_message_base(mwork(), 1, Numbering::interleaved);
    const int reminders = 2 * (subscribers + 1);  // and Fred, warned on his first day
    EXPECT_EQ(facts.headers, static_cast<std::size_t>(reminders) + work.posted.size());

    const auto hdr = test::file_bytes(mwork() / "M0001.HDR");
    const auto txt = test::file_bytes(mwork() / "M0001.TXT");
    const auto text_of = [&](std::size_t h) {
        const auto offset = static_cast<std::size_t>(s32(hdr, h + 295));
        const auto length = static_cast<std::size_t>(s32(hdr, h + 299));
        if (offset + length > txt.size()) return std::string();
        return std::string(txt.begin() + static_cast<std::ptrdiff_t>(offset),
                           txt.begin() + static_cast<std::ptrdiff_t>(offset + length));
    };
    std::set<std::int32_t> numbers;
    std::set<std::int32_t> from_node;
    std::int32_t previous_run_number = 100;
    int run_messages = 0;
    for (std::size_t h = 0; h + 1024 <= hdr.size(); h += 1024) {
        const std::int32_t number = s32(hdr, h + 303);
        EXPECT_TRUE(numbers.insert(number).second) << "number " << number << " given twice";
        const std::string from = test::text_at(hdr, h);
        const std::string text = text_of(h);
        if (from == appending_node_name) {
            from_node.insert(number);
            EXPECT_EQ(text, node_message_text(number)) << "the node's message " << number;
        } else {
            ASSERT_EQ(from, "Sam Sysop") << "header " << h / 1024 + 1;
            ++run_messages;
            EXPECT_GT(number, previous_run_number) << "the runs' numbers ascend";
            previous_run_number = number;
            const std::string opening =
                "Dear " + test::text_at(hdr, h + 61) + ",\ryour access ends in 15 days.\r";
            EXPECT_TRUE(text.starts_with(opening)) << "message " << number << ": " << text;
        }
    }
    EXPECT_EQ(run_messages, reminders);
    EXPECT_EQ(from_node, std::set<std::int32_t>(work.posted.begin(), work.posted.end()));
    EXPECT_GE(work.posted.size(), 100u);

    // The sysop's reader, which reads the files with code of its own, finds
    // nothing wrong either.
    const test::ProcessResult reader = test::run_without_terminal(
        {ZELMORA_READMSGS_BINARY, board_.board().main_dir.string(), "1"}, {});
    EXPECT_EQ(reader.exit_code, 0) << reader.err;
    EXPECT_EQ(reader.err, "");
    std::printf("%d run messages, %zu node messages, numbers 101..%d\n", run_messages,
                work.posted.size(), facts.highest);
}

}  // namespace
}  // namespace zelmora::reliability
