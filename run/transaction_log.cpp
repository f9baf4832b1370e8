#include "run/transaction_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/file_kind.h"
#include "platform/printable_text.h"
#include "platform/text_file.h"
#include "platform/wait_hook.h"
#include "run/after_screen_report.h"
#include "run/classified_user.h"
#include "run/reminder_texts.h"
#include "run/run_options.h"
#include "ui/keyboard.h"
#include "ui/spinner.h"
#include "ui/timer_task.h"
#include "ui/window.h"
#include "zelmora/version.h"

namespace zelmora {

namespace {

constexpr std::string_view box_text = "Generating log file";
constexpr int box_column = 27;
constexpr int box_row = 11;
constexpr int box_height = 3;
constexpr int box_width = static_cast<int>(box_text.size()) + 7;
constexpr int box_text_column = 2;
constexpr std::size_t file_name_limit = 12;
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
        // Shown before the file is opened, which can keep the run waiting
        // (a file share that is slow to answer).
        platform::run_before_wait_hook();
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

// Headless on standard error at once; at the screen once it is gone. A
// path refused for what it is (a symbolic link, a FIFO) says so; any other
// failure gives where on the host and the system's reason.
void report_unwritten(const std::string& path, int error,
                      std::optional<platform::FileKind> refused_kind = std::nullopt) {
    std::string line = "Unable to write transaction log: " + platform::printable_text(path);
    if (refused_kind) {
        line += " (" + std::string(platform::refusal_reason(*refused_kind)) + ")";
    } else {
        line += " (" + platform::printable_text(platform::resolve_path(path).host) +
                "): " + std::strerror(error != 0 ? error : EIO);
    }
    report_after_screen(stderr, line);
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

// One subscriber of a section. Built in one string: the log has a line for
// nearly every user.
std::string record_line(const LoggedSubscriber& user) {
    std::string line;
    line.reserve(96);
    append_left(line, std::to_string(user.record), 6);
    line += "  ";
    append_left(line, log_text(user.name), 30);
    line += "  ";
    append_left(line, std::to_string(user.security_level), 4);
    line += "  ";
    const std::string_view expiry = user.expiry.view();
    line += expiry.empty() ? std::string("[N/A]   ") : log_text(std::string(expiry));
    line += "  ";
    if (user.dated) {
        append_left(line, std::to_string(user.days_left), 6);
    } else {
        line += "----  ";
    }
    line += log_text(std::string(user.last_call.view()));
    line += "  ";
    return line;
}

void add_blank_lines(std::vector<std::string>& lines, int count) {
    lines.insert(lines.end(), static_cast<std::size_t>(count), std::string());
}

// A heading with two blank lines above it and one below.
void add_section(std::vector<std::string>& lines, std::string_view heading) {
    add_blank_lines(lines, 2);
    lines.emplace_back(heading);
    add_blank_lines(lines, 1);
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

// The run holds one entry for nearly every user until its end.
static_assert(sizeof(LoggedSubscriber) - sizeof(std::string) <= 48);

LoggedSubscriber logged_subscriber(const ClassifiedUser& user) {
    LoggedSubscriber out;
    out.name = user.name.substr(0, 30);
    out.record = user.record;
    out.security_level = user.security_level;
    const SubscriberClassification& c = user.classification;
    // The classification found no date in the expiry for exactly these.
    out.dated = c.category != SubscriberCategory::expiry_exempt &&
                c.category != SubscriberCategory::invalid_expiry_dates;
    out.days_left = c.days_left;
    out.expiry = ShortText<9>(user.expiry_text);
    out.last_call = ShortText<8>(std::string_view(user.last_call_text).substr(0, 8));
    return out;
}

void LogReport::add(const ClassifiedUser& user) {
    if (user.classification.category)
        lists[category_index(*user.classification.category)].push_back(logged_subscriber(user));
}

std::vector<std::string> compose_log(const LogReport& report) {
    const LogHeader& h = report.header;
    std::vector<std::string> lines;
    lines.push_back("Zelmora v" ZELMORA_VERSION " - transaction log created " +
                    two_digits(h.today.month()) + "/" + two_digits(h.today.day()) + "/" +
                    std::to_string(h.today.year()) + " at " + two_digits(h.time.hour) + ":" +
                    two_digits(h.time.minute) + ":" + two_digits(h.time.second));
    lines.emplace_back(run_notice);
    add_section(lines, "[Configuration]");
    lines.push_back("Settings read from " + h.settings_path);
    lines.push_back("Security level mask is level " + std::to_string(h.pay_level) + " " +
                    (h.and_above ? "and above" : "only") + ".");
    lines.push_back(days_warning_line(h.days_warning));
    lines.push_back("Language is " + h.language + ".");
    lines.push_back(std::string("First run switch is ") + enabled(h.first_run) + ".");
    lines.push_back(std::string("Fake run switch is ") + enabled(h.fake_run) + ".");

    add_section(lines, "[Quick Summary]");
    lines.push_back("Total Records: " + std::to_string(report.total_records));
    add_blank_lines(lines, 1);
    lines.push_back(left("Status", 33) + "Total");
    lines.push_back(rule);
    std::int64_t listed = 0;
    for (SubscriberCategory category : all_categories) {
        const std::size_t count = report.list(category).size();
        listed += static_cast<std::int64_t>(count);
        lines.push_back(left(category_name(category), 34) + std::to_string(count));
    }
    lines.push_back(
        left(h.and_above ? "Non-Subscribers (and never been)" : "Non-matching security level", 34) +
        std::to_string(report.total_records - listed));

    add_section(lines, "[Detailed Summary]");
    for (SubscriberCategory category : all_categories) {
        const auto& list = report.list(category);
        if (list.empty()) continue;
        lines.push_back("[" + std::to_string(list.size()) +
                        " records with status of: " + std::string(category_name(category)) + "]");
        lines.push_back("Rec#    Name                            Sec   Expiry    Days  LastCall");
        lines.push_back(rule);
        for (const LoggedSubscriber& user : list)
            lines.push_back(record_line(user));
        add_blank_lines(lines, 2);
    }

    lines.insert(lines.end(), report.actions.begin(), report.actions.end());

    // A bulletin that could not be written would otherwise go unnoticed: the
    // caller simply never sees it.
    if (!report.failures.empty()) {
        lines.emplace_back("[Errors]");
        lines.insert(lines.end(), report.failures.begin(), report.failures.end());
        add_blank_lines(lines, 2);
    }
    lines.emplace_back("[end of transactions]");
    return lines;
}

bool write_log(const std::string& path, const std::vector<std::string>& lines) {
    LogBox box;
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::write)) {
        // The run's outcome does not depend on its report, but a nightly job
        // must not lose it without a word.
        report_unwritten(path, file.error(), file.refused_kind());
        return false;
    }
    for (const std::string& line : lines) {
        idle_release();
        file.write_line(line);
    }
    if (!file.close()) {
        report_unwritten(path, file.error());
        return false;
    }
    return true;
}

}  // namespace zelmora
