#include "setup/test_screen_checks.h"

#include <cstdint>
#include <optional>
#include <string>

#include "config/setting_number.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "ui/error_boxes.h"

namespace zelmora {

namespace {

// Thrown past the BBS code when a data file that should be there is not:
// a test of the sysop's paths must not end the setup program with his
// edits unsaved.
struct DataFileCheckFailed {};

void report_and_fail(const char* message) {
    show_fatal_error_box(message);
    throw DataFileCheckFailed{};
}

// The report in force while the BBS is located again, and the one before
// it put back afterwards.
class FailInsteadOfEnding {
  public:
    FailInsteadOfEnding() : before_(platform::fatal_error_handler()) {
        platform::set_fatal_error_handler(report_and_fail);
    }
    ~FailInsteadOfEnding() { platform::set_fatal_error_handler(before_); }
    FailInsteadOfEnding(const FailInsteadOfEnding&) = delete;
    FailInsteadOfEnding& operator=(const FailInsteadOfEnding&) = delete;

  private:
    platform::FatalErrorHandler before_;
};

}  // namespace

std::string_view check_result_markup(CheckResult result) {
    switch (result) {
        case CheckResult::pass:
            return "@$A@Pass@$$@";
        case CheckResult::fail:
            return "@$C@Fail@$$@";
        case CheckResult::not_applicable:
            break;
    }
    return "@$E@N@$F@/@$E@A@$$@";
}

CheckResult check_file(std::string_view text) {
    if (text.empty()) return CheckResult::not_applicable;
    if (!platform::path_exists(text)) return CheckResult::fail;
    const std::optional<platform::FileStatus> status = platform::file_status(text);
    if (status && status->is_directory) return CheckResult::fail;
    return CheckResult::pass;
}

CheckResult check_directory(std::string_view text) {
    std::string directory(text);
    // One closing separator goes, so that C:\TRIBBS\ is tested as C:\TRIBBS;
    // a lone "/" is the host's root and stays.
    if (directory.size() > 1 && platform::is_path_separator(directory.back())) directory.pop_back();
    if (directory.empty()) return CheckResult::fail;
    if (!platform::path_exists(directory)) return CheckResult::fail;
    const std::optional<platform::FileStatus> status = platform::file_status(directory);
    if (!status || status->is_directory) return CheckResult::pass;
    return CheckResult::fail;
}

CheckResult check_conference(std::string_view text, int conference_count) {
    const int number = parse_setting_number(text);
    return number >= 1 && number <= conference_count ? CheckResult::pass : CheckResult::fail;
}

CheckResult check_language(Settings& settings, std::string_view text) {
    settings.set_language(parse_setting_number(text));
    return settings.language_name() ? CheckResult::pass : CheckResult::fail;
}

CheckResult check_data_files(Settings& settings, std::string_view node_main_path) {
    try {
        const FailInsteadOfEnding guard;
        return settings.locate_bbs(node_main_path) ? CheckResult::pass : CheckResult::fail;
    } catch (const DataFileCheckFailed&) {
        return CheckResult::fail;
    }
}

}  // namespace zelmora
