#include "run/transaction_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/dos_path.h"
#include "platform/printable_text.h"
#include "platform/text_file.h"
#include "run/action_log.h"
#include "run/after_screen_report.h"
#include "run/bbs_date.h"
#include "run/reminder_texts.h"
#include "run/renewal_run.h"
#include "run/run_recorder.h"
#include "ui/keyboard.h"
#include "ui/spinner.h"
#include "ui/timer_task.h"
#include "ui/window.h"

namespace zelmora {

namespace {

constexpr std::string_view box_text = "Generating log file";
constexpr int box_column = 27;
constexpr int box_row = 11;
constexpr int box_height = 3;
constexpr int box_width = static_cast<int>(box_text.size()) + 7;
constexpr int box_text_column = 2;
constexpr std::size_t file_name_limit = 12;
constexpr int every_day = 32767;
constexpr int expired_only = -1;

const std::string rule(74, '=');

// The box is up while the file is written; the spinner turns on the timer
// tick so the sysop sees the program alive even while a record it reads
// is held by a node.
class LogBox {
  public:
    LogBox()
        : window_(box_column, box_row, box_width, box_height),
          spinner_(window_.x() + box_text_column + static_cast<int>(box_text.size()) + 1,
                   window_.y() + 1, "|/-\\", 1) {
        window_.show();
        window_.write(box_text_column, 1, box_text, true);
        TimerHook::add(&spinner_);
    }
    LogBox(const LogBox&) = delete;
    LogBox& operator=(const LogBox&) = delete;
    ~LogBox() {
        hook_.reset();
        window_.hide();
    }

  private:
    Window window_;
    Spinner spinner_;
    // Destroyed first: no tick may reach the spinner once it is going.
    std::optional<TimerHook> hook_{std::in_place};
};

// Headless on standard error at once; at the screen once it is gone.
void report_unwritten(const std::string& path, int error) {
    const std::string host = platform::resolve_path(path).host;
    report_after_screen(
        stderr, "Unable to write transaction log: " + platform::printable_text(path) + " (" +
                    platform::printable_text(host) +
                    "): " + std::strerror(error != 0 ? error : EIO));
}

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string left(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string days_warning_line(int days) {
    if (days == expired_only) return "Kludge: Email EXPIRED users only mode enabled.";
    if (days == every_day) return "Callers are warned every day.";
    return "Callers are warned " + std::to_string(days) + " days in advance.";
}

const char* enabled(bool on) {
    return on ? "enabled" : "disabled";
}

// A text from a user record as the log shows it: a control byte in a name
// (ESC, CR, BS ...) would break the log's columns and lines and steer the
// terminal of a sysop who types the log out. Code page 437 letters stay.
std::string log_text(std::string text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return text;
}

// Appends the text left-justified in `width` characters (never cut).
void append_left(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// One subscriber of a section, read again from the user file. Built in one
// string: the log has a line for nearly every user.
std::string record_line(std::uint32_t n, std::int32_t today_day_number) {
    const UserRecord& user = read_user(static_cast<long>(n));
    std::string line;
    line.reserve(96);
    append_left(line, std::to_string(n), 6);
    line += "  ";
    const std::string name = log_text(user.name().substr(0, 30));
    append_left(line, name, 30);
    line += "  ";
    append_left(line, std::to_string(user.security_level()), 4);
    line += "  ";
    const std::string expiry = user.expiry_text();
    line += expiry.empty() ? std::string("[N/A]   ") : log_text(expiry);
    line += "  ";
    CalendarDate date;
    if (parse_bbs_date(date, expiry) == DateParse::valid) {
        const auto days = static_cast<std::int16_t>(date.day_number() - today_day_number);
        append_left(line, std::to_string(days), 6);
    } else {
        line += "----  ";
    }
    line += log_text(user.last_call_text().substr(0, 8));
    line += "  ";
    return line;
}

}  // namespace

std::string log_file_name(const std::string& ini_path) {
    std::string name(platform::file_name_part(ini_path));
    name = name.substr(0, file_name_limit);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + ".log";
}

std::string shown_ini_path(const std::string& ini_path) {
    if (!ini_path.empty() && ini_path.front() == '/') {
        // Only a DOS form is upper-cased: the host's names are case-sensitive
        // and the sysop must be able to find the file by what the log says.
        const std::string dos = platform::to_dos_path(ini_path);
        return (!dos.empty() && dos.front() == '/') ? dos : platform::upper_ascii(dos);
    }
    return platform::upper_ascii(ini_path);
}

TransactionLog::TransactionLog(RenewalRun& run) : run_(run) {
    const Settings& settings = run.settings();
    path_ = settings.home_dir() + log_file_name(settings.ini().path());
}

void TransactionLog::add(SubscriberCategory category, std::uint32_t record) {
    lists_[category_index(category)].push_back(record);
}

bool TransactionLog::write() {
    LogBox box;
    platform::TextFile file;
    if (!file.open(path_, platform::TextFile::Mode::write)) {
        // The run's outcome does not depend on its report, but a nightly job
        // must not lose it without a word.
        report_unwritten(path_, file.error());
        return false;
    }

    Settings& settings = run_.settings();
    const CalendarDate& today = run_.today();
    const platform::DosTime& time = run_.start_time();
    file.write_line("Zelmora v10.0.1.2 - transaction log created " + two_digits(today.month()) +
                    "/" + two_digits(today.day()) + "/" + std::to_string(today.year()) + " at " +
                    two_digits(time.hour) + ":" + two_digits(time.minute) + ":" +
                    two_digits(time.second));
    file.write_line(std::string(run_notice));
    file.write_line("\n\n[Configuration]\n");
    file.write_line("Settings read from " + shown_ini_path(settings.ini().path()));
    file.write_line("Security level mask is level " + std::to_string(settings.pay_level()) + " " +
                    (settings.pay_level_or_higher() ? "and above" : "only") + ".");
    file.write_line(days_warning_line(settings.days_warning()));
    file.write_line("Language is " + settings.language_name().value_or("Invalid Language") + ".");
    file.write_line(std::string("First run switch is ") + enabled(run_.first_run()) + ".");
    file.write_line(std::string("Fake run switch is ") + enabled(run_.fake_switch()) + ".");

    file.write_line("\n\n[Quick Summary]\n");
    file.write_line("Total Records: " + std::to_string(run_.user_count()));
    file.write_line(left("\nStatus", 34) + "Total");
    file.write_line(rule);
    std::int64_t listed = 0;
    for (SubscriberCategory category : all_categories) {
        const std::size_t count = records(category).size();
        listed += static_cast<std::int64_t>(count);
        file.write_line(left(category_name(category), 34) + std::to_string(count));
    }
    file.write_line(left(settings.pay_level_or_higher() ? "Non-Subscribers (and never been)"
                                                        : "Non-matching security level",
                         34) +
                    std::to_string(run_.user_count() - listed));

    file.write_line("\n\n[Detailed Summary]\n");
    for (SubscriberCategory category : all_categories) {
        const auto& list = records(category);
        if (list.empty()) continue;
        file.write_line("[" + std::to_string(list.size()) +
                        " records with status of: " + std::string(category_name(category)) + "]");
        file.write_line("Rec#    Name                            Sec   Expiry    Days  LastCall");
        file.write_line(rule);
        for (std::uint32_t n : list) {
            idle_release();
            file.write_line(record_line(n, run_.today_day_number()));
        }
        file.write_line("\n");
    }

    // What the run did, action by action, or, over a day already done, what
    // the earlier runs of the day did.
    if (RunRecorder* recorder = run_.recorder()) {
        const NameOfRecord name_of = [](std::uint32_t n) {
            return log_text(read_user(static_cast<long>(n)).name());
        };
        const std::vector<std::string> lines =
            run_.day_done()
                ? day_done_section(recorder->journal(), today, name_of)
                : action_section(recorder->reports(), name_of, today, run_.missed_nights());
        for (const std::string& line : lines) {
            idle_release();
            file.write_line(line);
        }
    }

    // A bulletin that could not be written would otherwise go unnoticed: the
    // caller simply never sees it.
    const auto& failures = run_.bulletin_failures();
    if (!failures.empty()) {
        file.write_line("[Errors]");
        for (const std::string& line : failures)
            file.write_line(line);
        file.write_line("\n");
    }
    file.write_line("[end of transactions]");
    if (!file.close()) {
        report_unwritten(path_, file.error());
        return false;
    }
    return true;
}

}  // namespace zelmora
