// zelmora --report: the preview of a run, as a table on standard output,
// checked against what a real run on the same board then does, and against
// the board itself, which it must leave exactly as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"
#include "tests/support/shell_command.h"
#include "tools/demo_bbs.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using run_test::RunBoard;

// Every file and directory under a root with its bytes and its mtime.
struct TreeEntry {
    std::string bytes;
    fs::file_time_type mtime;
    bool operator==(const TreeEntry&) const = default;
};
using Tree = std::map<std::string, TreeEntry>;

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        TreeEntry e;
        e.mtime = fs::last_write_time(entry.path());
        if (entry.is_regular_file()) e.bytes = test::read_file(entry.path());
        tree[fs::relative(entry.path(), root).string()] = e;
    }
    return tree;
}

std::vector<std::string> clock_at(const RunBoard& board, const std::string& when) {
    std::vector<std::string> env = {"ZELMORA_DRIVES=" + board.board().drives};
    for (std::string& e : test::faked_clock("@" + when))
        env.push_back(std::move(e));
    env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    return env;
}

test::ProcessResult run_at(const RunBoard& board, const std::string& when,
                           const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", board.root().string(),
                                     board.program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::run_without_terminal(argv, clock_at(board, when));
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// What a report promises: the e-mail recipients and the bulletin files.
struct Promised {
    std::multiset<std::string> recipients;
    std::set<std::string> files;
};

Promised promised_by(const std::string& report) {
    Promised promised;
    const std::vector<std::string> lines = split(report, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "record\tname\tsecurity level\texpiry\tdays left\tlast call\tcategory\taction\t"
              "reason\tbulletin files");
    for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        const std::vector<std::string> cells = split(lines[i], '\t');
        EXPECT_EQ(cells.size(), 10u) << lines[i];
        if (cells.size() != 10u) continue;
        if (cells[7].find("e-mail") != std::string::npos) promised.recipients.insert(cells[1]);
        for (const std::string& file : split(cells[9], ' '))
            if (!file.empty()) promised.files.insert(file);
    }
    return promised;
}

// The recipients of the messages in the demo's reminder conference.
std::multiset<std::string> recipients_posted(const RunBoard& board) {
    const test::ShellResult out =
        test::run_shell("ZELMORA_DRIVES='" + board.board().drives + "' " +
                        ZELMORA_READMSGS_BINARY + " 'C:\\TRIBBS' 2 2>&1");
    std::multiset<std::string> names;
    const std::string to = "  To:         ";
    for (const std::string& line : split(out.text, '\n'))
        if (line.rfind(to, 0) == 0) names.insert(line.substr(to.size()));
    return names;
}

// The bulletin files a run created or appended to.
std::set<std::string> files_written(const Tree& before, const Tree& after) {
    std::set<std::string> names;
    for (const auto& [path, entry] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second.bytes != entry.bytes)
            names.insert(fs::path(path).filename().string());
    }
    return names;
}

std::multiset<std::string> difference(const std::multiset<std::string>& after,
                                      const std::multiset<std::string>& before) {
    std::multiset<std::string> out = after;
    for (const std::string& name : before)
        if (auto it = out.find(name); it != out.end()) out.erase(it);
    return out;
}

class DemoReport : public ::testing::Test {
  protected:
    void SetUp() override {
        board_.description = bbsgen::demo_description(run_test::board_day);
        board_.write();
        board_.install_sample_templates();
    }

    // The report at `report_clock` for `args`, then a real run at
    // `run_clock`: the report must name what the run then does.
    Promised report_then_run(const std::string& report_clock,
                             const std::vector<std::string>& args,
                             const std::string& run_clock) {
        const Tree before = snapshot(board_.root());
        const std::multiset<std::string> posted_before = recipients_posted(board_);

        std::vector<std::string> report_args = {"--report", "C:\\ZELMORA\\ZELMORA.INI"};
        report_args.insert(report_args.end(), args.begin(), args.end());
        const test::ProcessResult report = run_at(board_, report_clock, report_args);
        EXPECT_EQ(report.exit_code, 0) << report.err;
        EXPECT_EQ(report.err, "");
        EXPECT_TRUE(snapshot(board_.root()) == before) << "the report changed the board";

        const test::ProcessResult run = run_at(board_, run_clock, {"C:\\ZELMORA\\ZELMORA.INI"});
        EXPECT_EQ(run.exit_code, 0) << run.err;

        const Promised promised = promised_by(report.out);
        EXPECT_EQ(promised.recipients, difference(recipients_posted(board_), posted_before));
        Tree display_old;
        const std::string display = board_.board().display_dir.string();
        for (const auto& [path, entry] : before)
            if ((board_.root() / path).string().rfind(display, 0) == 0)
                display_old[fs::relative(board_.root() / path, display).string()] = entry;
        EXPECT_EQ(promised.files, files_written(display_old, snapshot(display)));
        return promised;
    }

    RunBoard board_;
};

TEST_F(DemoReport, NamesWhatTheRunThatFollowsDoes) {
    const Promised today = report_then_run("2026-03-15 10:00:00", {}, "2026-03-15 10:00:00");
    // Bob Baker's window opens today; Erin Evans's subscription ended yesterday.
    EXPECT_EQ(today.recipients.count("Bob Baker"), 1u);
    EXPECT_EQ(today.files.count("3.BBS"), 1u);
    EXPECT_EQ(today.files.count("6.RIP"), 1u);
}

TEST_F(DemoReport, NamesTomorrowsRunWhenAskedForTomorrow) {
    const Promised tomorrow =
        report_then_run("2026-03-15 10:00:00", {"--date", "2026-03-16"}, "2026-03-16 10:00:00");
    // Not today's: Bob Baker was reminded on the window's first day.
    EXPECT_EQ(tomorrow.recipients.count("Bob Baker"), 0u);
    EXPECT_FALSE(tomorrow.files.empty());
}

}  // namespace
}  // namespace zelmora
