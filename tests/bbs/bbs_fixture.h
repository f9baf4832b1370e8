#pragma once
// A generated BBS on a temporary drive C:, with the process-wide BBS state
// and the platform hooks put back after every test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/shared_file.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/retry_wait.h"
#include "tests/bbs/file_bytes.h"  // older names, for tests written before the move
#include "tests/support/fatal_capture.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tools/bbs_generator.h"

namespace zelmora::bbs_test {

// Older names of the shared fatal-error capture.
using FatalError = test::FatalReport;
using test::throwing_fatal_handler;

class BbsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_fatal_error_handler(test::throwing_fatal_handler);
        platform::set_retry_interval(std::chrono::milliseconds(1));
        reset_bbs_data();
    }

    void TearDown() override {
        reset_bbs_data();
        set_share_loaded(false);
        unsetenv("ZELMORA_DRIVES");
        platform::reload_drive_map();
        platform::reset_retry_interval();
        platform::reset_fatal_error_handler();
    }

    // Writes the board, maps drive C: to it and points the BBS paths at it,
    // as locating the BBS would.
    const bbsgen::GeneratedBbs& generate(const bbsgen::BbsDescription& description) {
        bbs = bbsgen::write_bbs(description, dir.path());
        setenv("ZELMORA_DRIVES", bbs.drives.c_str(), 1);
        platform::reload_drive_map();
        bbs_paths().set_system_directory(bbs.node_path);
        bbs_paths().set_main_path(bbs.main_path);
        return bbs;
    }

    // generate() followed by the start-up of a run.
    const bbsgen::GeneratedBbs& start(const bbsgen::BbsDescription& description) {
        generate(description);
        open_bbs_files();
        return bbs;
    }

    std::filesystem::path mwork(const char* name) const { return bbs.mwork_dir / name; }

    test::ScratchDir dir;
    bbsgen::GeneratedBbs bbs;
};

inline bbsgen::UserSpec user(std::string name, std::int16_t level = 30, std::string alias = {}) {
    bbsgen::UserSpec u;
    u.name = std::move(name);
    u.alias = std::move(alias);
    u.security_level = level;
    return u;
}

}  // namespace zelmora::bbs_test
