#pragma once
// A generated BBS on a scratch drive C:, with the drive map, the current
// directory, the PATH and the fatal-error report under the test's control.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "bbs/data_files.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "tests/support/env_var.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tools/bbs_generator.h"

namespace zelmora::testing {

// Older names of the shared helpers.
using test::FatalReport;
using EnvValue = test::EnvVar;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Outside every mapped drive, and holding nothing of the BBS.
        std::filesystem::create_directories(dir_.path() / "elsewhere");
        cwd_.emplace((dir_.path() / "elsewhere").string());
        path_.emplace("PATH", (dir_.path() / "elsewhere").string());
        drives_.emplace("C=" + (dir_.path() / "c").string());
    }
    void TearDown() override {
        cwd_.reset();
        drives_.reset();
        path_.reset();
    }

    // Writes the board onto drive C:, in place of any earlier one, and maps
    // C: to it.
    bbsgen::GeneratedBbs make_bbs(const bbsgen::BbsDescription& description) {
        std::filesystem::remove_all(dir_.path() / "c");
        bbsgen::GeneratedBbs bbs = bbsgen::write_bbs(description, dir_.path() / "c");
        drives_.reset();
        drives_.emplace(bbs.drives);
        return bbs;
    }

    static bbsgen::BbsDescription board() {
        bbsgen::BbsDescription d;
        d.today = {2024, 3, 15};
        d.bbs_name = "Night Owl BBS";
        d.sysop_name = "Olga Owl";
        return d;
    }

    // The host path of the program when it lies in a directory of drive C:.
    std::string program_in(const std::string& dos_dir) const {
        std::filesystem::path p = dir_.path() / "c";
        for (std::size_t start = 0; start < dos_dir.size();) {
            std::size_t end = dos_dir.find('\\', start);
            if (end == std::string::npos) end = dos_dir.size();
            if (end > start) p /= dos_dir.substr(start, end - start);
            start = end + 1;
        }
        std::filesystem::create_directories(p);
        return (p / "zelmora").string();
    }

    std::filesystem::path host(const std::string& relative) const { return dir_.path() / relative; }

    test::ScratchDir dir_;

  private:
    test::ThrowingFatalErrors fatal_errors_;
    std::optional<test::CurrentDirScope> cwd_;
    std::optional<test::EnvVar> path_;
    std::optional<test::DriveMapScope> drives_;
};

}  // namespace zelmora::testing
