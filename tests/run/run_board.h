#pragma once
// A generated board for whole-program tests of the renewal run: the drive's
// root in a temporary directory, the program linked into C:\ZELMORA\ (its
// own directory, where the transaction log goes) beside ZELMORA.INI, and
// the clock set to the board's day with faketime.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/faked_clock.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"
#include "tools/bbs_generator.h"

namespace zelmora::run_test {

namespace fs = std::filesystem;

// 15 March 2026, the day every board of these tests is generated for.
inline const bbsgen::Ymd board_day{2026, 3, 15};

class RunBoard {
  public:
    RunBoard() { description.today = board_day; }
    RunBoard(const RunBoard&) = delete;
    RunBoard& operator=(const RunBoard&) = delete;

    bbsgen::BbsDescription description;

    // Writes the board and puts the program (or another build of it, such
    // as the one with the fault injector) into C:\ZELMORA\.
    const bbsgen::GeneratedBbs& write(const fs::path& binary = ZELMORA_BINARY) {
        board_ = bbsgen::write_bbs(description, root_);
        const fs::path home = fs::path(root_) / "ZELMORA";
        fs::create_directories(home);
        program_ = test::place_program(binary, home / "zelmora").string();
        return board_;
    }

    const bbsgen::GeneratedBbs& board() const { return board_; }
    const std::string& program() const { return program_; }
    fs::path root() const { return root_; }
    // A host path under the drive's root, '\' separated as on DOS.
    fs::path host(std::string_view relative) const { return board_.host_path(relative); }

    // The environment of a run on the board's day, at ten in the morning.
    std::vector<std::string> environment() const {
        std::vector<std::string> env = {"ZELMORA_DRIVES=" + board_.drives};
        for (std::string& e : test::faked_clock("@2026-03-15 10:00:00"))
            env.push_back(std::move(e));
        env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
        return env;
    }
    // The same on a clock that runs ten times as fast, so that the program's
    // one-second retries are short.
    std::vector<std::string> faster_environment() const {
        std::vector<std::string> env = {"ZELMORA_DRIVES=" + board_.drives};
        for (std::string& e : test::faked_clock("@2026-03-15 10:00:00 x10"))
            env.push_back(std::move(e));
        return env;
    }

    // Puts the sample templates of the source tree into C:\ZELMORA\, over the
    // generator's stand-ins, as the demo installs them.
    void install_sample_templates() const {
        for (const auto& entry : fs::directory_iterator(fs::path(ZEL_SOURCE_DIR) / "templates"))
            fs::copy_file(entry.path(), fs::path(root_) / "ZELMORA" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }

    // The program headless on another day and time ("2026-03-18 00:05:00").
    test::ProcessResult run_on(const std::string& when,
                               const std::vector<std::string>& args) const {
        std::vector<std::string> env = {"ZELMORA_DRIVES=" + board_.drives};
        for (std::string& e : test::faked_clock("@" + when))
            env.push_back(std::move(e));
        env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
        std::vector<std::string> argv = {"/usr/bin/env", "-C", root_, program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_without_terminal(argv, env);
    }

    // Root reads and writes anywhere: a test of what the nightly user may
    // not do hands the board to nobody (uid and gid 65534) and gets the
    // command prefix that runs the program as that user. For any other user
    // the prefix is empty and the run is his own.
    std::vector<std::string> as_unprivileged_user() const {
        constexpr uid_t nobody = 65534;
        if (::geteuid() != 0) return {};
        EXPECT_EQ(::chmod(root_.c_str(), 0755), 0);
        EXPECT_EQ(::lchown(root_.c_str(), nobody, nobody), 0);
        for (const auto& e : fs::recursive_directory_iterator(root_)) {
            // The program is a link to the build's own file, which stays as it is.
            if (e.path() == fs::path(program_)) continue;
            EXPECT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0) << e.path();
        }
        return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }

    // The program headless (as from a nightly batch file), in the drive's root.
    test::ProcessResult run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"/usr/bin/env", "-C", root_, program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_without_terminal(argv, environment());
    }
    // The same started through the command line `as` (setpriv and its
    // options, to run as another user), on the host's own clock: the faked
    // clock's shared state, made before the change of user, would be closed
    // to the program. For runs that end before the date matters.
    test::ProcessResult run_as(std::vector<std::string> as,
                               const std::vector<std::string>& args) const {
        std::vector<std::string> argv = std::move(as);
        for (const std::string& a :
             {std::string("/usr/bin/env"), std::string("-C"), root_, program_})
            argv.push_back(a);
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run_without_terminal(argv, {"ZELMORA_DRIVES=" + board_.drives});
    }

    // The options of a terminal session on this board.
    test::SessionOptions session_options() const {
        test::SessionOptions options;
        options.environment = environment();
        options.working_directory = root_;
        return options;
    }

    std::string log_text() const {
        return test::read_file((fs::path(root_) / "ZELMORA" / "ZELMORA.LOG").string());
    }

  private:
    test::ScratchDir scratch_;
    std::string root_ = scratch_.root();
    bbsgen::GeneratedBbs board_;
    std::string program_;
};

inline bbsgen::UserSpec user(std::string name, std::int16_t level, bbsgen::DateSpec expiry,
                             bbsgen::DateSpec last_call) {
    bbsgen::UserSpec u;
    u.name = std::move(name);
    u.security_level = level;
    u.expiry = std::move(expiry);
    u.last_call = std::move(last_call);
    return u;
}

// One user of every kind, pay level 30 and above, 15 days' warning.
inline void describe_every_kind(RunBoard& board,
                                std::vector<std::pair<std::string, std::string>> extra = {}) {
    using D = bbsgen::DateSpec;
    board.description.users = {
        user("Sam Sysop", 100, D::none(), D::at(0)),             // exempt
        user("Ann Good", 30, D::at(100), D::at(-5)),             // good standing
        user("Bob Invalid", 30, D::raw("13-45-96"), D::at(-5)),  // bad date
        user("Carl Lapsed", 30, D::at(-10), D::at(-3)),          // bad level
        user("Dora Gone", 10, D::at(-10), D::at(-11)),           // long expired
        user("Eve Yesterday", 30, D::at(-1), D::at(-20)),        // expired today
        user("Fred Warned", 30, D::at(15), D::at(-2)),           // first day
        user("Gina Skip", 30, D::at(14), D::at(-2)),             // skipped
        user("Hal Visitor", 10, D::none(), D::at(-1)),           // not a subscriber
        user("Ivy Called", 30, D::at(14), D::at(-1)),            // called yesterday
    };
    // Sysop, board, pay level and conference are the GLOBAL keys the
    // board's other programs share; the rest is the program's own.
    bbsgen::IniSpec ini;
    ini.global_header = true;
    ini.global = {{"Sysop", "Sam Sysop"},
                  {"System", "Zelmora Test Board"},
                  {"Pay Level", "30+"},
                  {"Automated Message Conference", "1"}};
    ini.product = {{"Days Warning", "15"}};
    // An extra key replaces the one of the same name.
    for (auto& e : extra) {
        bool replaced = false;
        for (auto* section : {&ini.global, &ini.product}) {
            for (auto& kv : *section) {
                if (kv.first == e.first) {
                    kv.second = e.second;
                    replaced = true;
                }
            }
        }
        if (!replaced) ini.product.push_back(std::move(e));
    }
    board.description.ini = ini;
}

// The text `count` times over, for the rows of a frame on the screen.
inline std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// DOS text: every line ended by CR LF.
inline std::string dos_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

}  // namespace zelmora::run_test
