#pragma once
// A generated BBS on a temporary drive C:, the Board for it, and the
// platform hooks put back after every test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/shared_file.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/retry_wait.h"
#include "tests/support/env_var.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tools/bbs_generator.h"

namespace zelmora::bbs_test {

class BbsFixture : public ::testing::Test {
  protected:
    void SetUp() override { platform::set_retry_interval(std::chrono::milliseconds(1)); }

    void TearDown() override {
        close_bbs_files(board);
        set_share_loaded(false);
        drives_.reset();
        platform::reset_retry_interval();
    }

    // Writes the board, maps drive C: to it and points the BBS paths at it,
    // as locating the BBS would.
    const bbsgen::GeneratedBbs& generate(const bbsgen::BbsDescription& description) {
        bbs = bbsgen::write_bbs(description, dir.path());
        drives_.reset();
        drives_.emplace(bbs.drives);
        board.paths.set_system_directory(bbs.node_path);
        board.paths.set_main_path(bbs.main_path);
        return bbs;
    }

    // generate() followed by the start-up of a run.
    const bbsgen::GeneratedBbs& start(const bbsgen::BbsDescription& description) {
        generate(description);
        open_bbs_files(board);
        return bbs;
    }

    std::filesystem::path mwork(const char* name) const { return bbs.mwork_dir / name; }

    test::ScratchDir dir;
    bbsgen::GeneratedBbs bbs;
    Board board;

  private:
    test::ThrowingFatalErrors fatal_errors_;
    std::optional<test::DriveMapScope> drives_;
};

inline bbsgen::UserSpec user(std::string name, std::int16_t level = 30, std::string alias = {}) {
    bbsgen::UserSpec u;
    u.name = std::move(name);
    u.alias = std::move(alias);
    u.security_level = level;
    return u;
}

}  // namespace zelmora::bbs_test
