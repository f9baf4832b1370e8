#pragma once
// The real binary over a generated board in a scratch directory: headless
// (as from a nightly batch file) and at a terminal read back through a
// terminal emulator; and, for the sweeps that run the build with the fault
// injector over and over, a board kept pristine beside it and put back
// before each run.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/reliability/fault_sweep.h"
#include "tests/run/run_board.h"
#include "tests/support/faked_clock.h"
#include "tests/support/file_io.h"
#include "tests/support/lock_holder.h"
#include "tests/support/program_copy.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"
#include "tools/bbs_generator.h"

namespace zelmora::reliability {

namespace fs = std::filesystem;

class BoardTest : public ::testing::Test {
  protected:
    // A board with its configuration (or without, for the start-up
    // questions), written onto drive C:, with the program in C:\ZELMORA
    // (its own directory, where the transaction log goes).
    const bbsgen::GeneratedBbs& make_board(bool configured = true) {
        bbsgen::BbsDescription board = description();
        if (configured) board.ini = bbsgen::IniSpec{};
        return write_board(board);
    }
    const bbsgen::GeneratedBbs& write_board(const bbsgen::BbsDescription& board) {
        board_ = bbsgen::write_bbs(board, scratch_.path());
        const fs::path home = scratch_.path() / "ZELMORA";
        fs::create_directories(home);
        program_ = test::place_program(ZELMORA_BINARY, home / "zelmora").string();
        faulty_program_ =
            test::place_program(ZELMORA_FAULTY_BINARY, home / "zelmora-faulty").string();
        return board_;
    }
    virtual bbsgen::BbsDescription description() const {
        bbsgen::BbsDescription d;
        d.today = {2026, 3, 15};
        return d;
    }
    // The board's day at ten in the morning, for every run of the program.
    virtual std::string clock() const { return "@2026-03-15 10:00:00"; }

    std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
        std::vector<std::string> env = {"ZELMORA_DRIVES=" + board_.drives};
        // A clock of the test's own (a faster one) replaces the board's day.
        bool own_clock = false;
        for (const auto& e : extra)
            own_clock = own_clock || e.starts_with("FAKETIME=");
        if (!own_clock) {
            for (auto& e : test::faked_clock(clock()))
                env.push_back(e);
            env.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
        }
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }
    std::vector<std::string> zelmora(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"/usr/bin/env", "-C", scratch_.root(), program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    test::ProcessResult run_headless(const std::vector<std::string>& args,
                                     std::vector<std::string> extra_env = {}) const {
        return test::run_without_terminal(zelmora(args), environment(std::move(extra_env)));
    }
    std::unique_ptr<test::HeadlessProcess> start_headless(
        const std::vector<std::string>& args, std::vector<std::string> extra_env = {}) const {
        return std::make_unique<test::HeadlessProcess>(zelmora(args),
                                                       environment(std::move(extra_env)));
    }
    std::unique_ptr<test::TerminalSession> start_at_terminal(
        const std::vector<std::string>& args, std::vector<std::string> extra_env = {}) const {
        test::SessionOptions options;
        options.environment = environment(std::move(extra_env));
        options.working_directory = scratch_.root();
        std::vector<std::string> argv = {program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<test::TerminalSession>(argv, options);
    }

    fs::path log_file() const { return scratch_.path() / "ZELMORA" / "ZELMORA.LOG"; }

    test::ScratchDir scratch_;
    bbsgen::GeneratedBbs board_;
    std::string program_;
    std::string faulty_program_;
};

// The build with the fault injector, placed beside the program in
// C:\ZELMORA\ (its own directory, where the log goes); its path.
inline std::string place_faulty_build(const run_test::RunBoard& board) {
    return test::place_program(ZELMORA_FAULTY_BINARY, board.root() / "ZELMORA" / "zelmora-faulty")
        .string();
}

// Every file under a directory, by its path from there, with its bytes.
inline std::map<std::string, std::string> files_under(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = test::read_file(entry.path());
    return files;
}

// Waits (at most 20 s) for a file to appear: the one the fault injector
// makes when its HOLD begins (ZEL_FAULT_HELD), so that a test acts only
// once the program has come to the call it planned. False when it never did.
inline bool appears(const fs::path& file) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A board that a sweep writes once (in SetUp, then keep_pristine()) and
// puts back as it was before any run with restore(), the build with the
// fault injector in C:\ZELMORA\ beside the program.
class PristineBoardTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ignored;
        if (!pristine_.empty()) fs::remove_all(pristine_, ignored);
    }

    // Places the faulty build and copies the board as it is now.
    void keep_pristine() {
        faulty_ = place_faulty_build(board_);
        pristine_ = board_.root().string() + ".pristine";
        fs::copy(board_.root(), pristine_, fs::copy_options::recursive);
    }

    // Every directory of the board as it was when it was kept.
    void restore() const {
        for (const auto& entry : fs::directory_iterator(pristine_)) {
            const fs::path there = board_.root() / entry.path().filename();
            fs::remove_all(there);
            fs::copy(entry.path(), there, fs::copy_options::recursive);
        }
        test::place_program(ZELMORA_FAULTY_BINARY, faulty_);
    }

    // The faulty build headless in the drive's root on the board's day,
    // with the fault plan ("" for none: counting only) and the calls it
    // counted.
    FaultRun run_with_plan(const std::string& plan,
                           const std::vector<std::string>& extra_args = {}) const {
        const std::string report = (board_.root() / "fault-report").string();
        std::vector<std::string> args = {"-C", board_.root().string(), faulty_,
                                         board_.board().ini_path};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        return run_faulty("/usr/bin/env", args, board_.environment(), plan, report);
    }

    // The copy kept, laid out as the drive's root.
    fs::path pristine() const { return pristine_; }
    // The faulty build placed by keep_pristine().
    const std::string& faulty() const { return faulty_; }
    fs::path mwork() const { return board_.board().mwork_dir; }

    run_test::RunBoard board_;

  private:
    std::string faulty_;
    fs::path pristine_;
};

using test::NodeLock;

}  // namespace zelmora::reliability
