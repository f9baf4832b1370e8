#pragma once
// A generated BBS on a scratch drive C:, with the drive map, the current
// directory, the PATH and the fatal-error report under the test's control,
// and every process-wide BBS state reset before and after.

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
#include "tests/config/scratch_dir.h"
#include "tools/bbs_generator.h"

namespace zelmora::testing {

// What fatal_error reported; thrown by the test handler so a test can see it.
struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Sets an environment variable for the life of the object.
class EnvValue {
  public:
    EnvValue(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvValue() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        // Outside every mapped drive, and holding nothing of the BBS.
        std::filesystem::create_directories(dir_.path() / "elsewhere");
        std::filesystem::current_path(dir_.path() / "elsewhere");
        path_.emplace("PATH", (dir_.path() / "elsewhere").string());
        drives_.emplace("ZELMORA_DRIVES", "C=" + (dir_.path() / "c").string());
        platform::reload_drive_map();
        reset_bbs_data();
        platform::set_fatal_error_handler([](const char* message) { throw FatalReport(message); });
    }
    void TearDown() override {
        platform::reset_fatal_error_handler();
        reset_bbs_data();
        std::filesystem::current_path(old_cwd_);
        drives_.reset();
        path_.reset();
        platform::reload_drive_map();
    }

    // Writes the board onto drive C:, in place of any earlier one, and maps
    // C: to it.
    bbsgen::GeneratedBbs make_bbs(const bbsgen::BbsDescription& description) {
        std::filesystem::remove_all(dir_.path() / "c");
        bbsgen::GeneratedBbs bbs = bbsgen::write_bbs(description, dir_.path() / "c");
        drives_.reset();
        drives_.emplace("ZELMORA_DRIVES", bbs.drives);
        platform::reload_drive_map();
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

    ScratchDir dir_;

  private:
    std::filesystem::path old_cwd_;
    std::optional<EnvValue> path_;
    std::optional<EnvValue> drives_;
};

}  // namespace zelmora::testing
