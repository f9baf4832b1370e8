#include "run/transaction_log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/file_kind.h"
#include "platform/headless.h"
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

// A text from a user record as the log shows it, appended left-justified in
// `width` characters (never cut): a control byte in a name (ESC, CR, BS ...)
// would break the log's columns and lines and steer the terminal of a sysop
// who types the log out, so it shows as '?'. Code page 437 letters stay.
void append_log_text(std::string& line, std::string_view text, std::size_t width = 0) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        line += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    if (text.size() < width) line.append(width - text.size(), ' ');
}

// A number appended left-justified in `width` characters.
void append_number(std::string& line, long value, std::size_t width) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append_log_text(line, std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

// A day as a user record stores it: MM-DD-YY.
class StoredDate {
  public:
    explicit StoredDate(std::int32_t day_number) {
        CalendarDate date;
        date.set_from_day_number(day_number);
        put(0, date.month());
        text_[2] = '-';
        put(3, date.day());
        text_[5] = '-';
        put(6, date.year() % 100);
    }
    std::string_view view() const { return {text_.data(), text_.size()}; }

  private:
    void put(std::size_t at, int two_digits) {
        text_[at] = static_cast<char>('0' + two_digits / 10 % 10);
        text_[at + 1] = static_cast<char>('0' + two_digits % 10);
    }
    std::array<char, 8> text_{};
};

// The line of one subscriber of a section, built into `line`, which the
// caller keeps from line to line: the log has a line for nearly every user.
void record_line(std::string& line, const LogReport& report, const LoggedSubscriber& user) {
    line.clear();
    append_number(line, static_cast<long>(user.record), 6);
    line += "  ";
    append_log_text(line, report.name(user), 30);
    line += "  ";
    append_number(line, user.security_level, 4);
    line += "  ";
    const LogReport::Text expiry = report.expiry(user);
    if (expiry.view().empty()) {
        line += "[N/A]   ";
    } else {
        append_log_text(line, expiry.view());
    }
    line += "  ";
    if (user.dated) {
        append_number(line, user.days_left, 6);
    } else {
        line += "----  ";
    }
    append_log_text(line, report.last_call(user).view());
    line += "  ";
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

std::uint32_t LogTextStore::add(std::string_view a, std::string_view b, std::string_view c) {
    const std::size_t length = a.size() + b.size() + c.size();
    if (blocks_.empty() || used_ + length > block_size) {
        blocks_.push_back(std::make_unique<char[]>(block_size));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    for (std::string_view text : {a, b, c}) {
        text.copy(at, text.size());
        at += text.size();
    }
    const auto where = static_cast<std::uint32_t>((blocks_.size() - 1) * block_size + used_);
    used_ += length;
    return where;
}

std::string_view LogTextStore::view(std::uint32_t at, std::size_t length) const {
    if (length == 0) return {};
    return {blocks_[at / block_size].get() + at % block_size, length};
}

// The run holds one entry for nearly every user until its end.
static_assert(sizeof(LoggedSubscriber) <= 20);

void LogReport::add(const ClassifiedUser& user) {
    if (!user.classification.category) return;
    if (!based_) {
        base_day_ = header.today.day_number();
        based_ = true;
    }
    const SubscriberClassification& c = user.classification;
    LoggedSubscriber out;
    out.record = user.record;
    out.security_level = user.security_level;
    // The classification found no date in the expiry for exactly these.
    out.dated = c.category != SubscriberCategory::expiry_exempt &&
                c.category != SubscriberCategory::invalid_expiry_dates;
    out.days_left = c.days_left;
    out.days_since_last_call = c.days_since_last_call;
    const std::string_view name = std::string_view(user.name).substr(0, 30);
    std::string_view expiry = std::string_view(user.expiry_text).substr(0, 9);
    std::string_view last_call = std::string_view(user.last_call_text).substr(0, 8);
    // Most subscribers' dates are the days the classification counted, in
    // the form the log would write them: those are made again, not kept.
    if (out.dated && expiry == StoredDate(base_day_ + out.days_left).view()) {
        out.expiry_length = LoggedSubscriber::as_date;
        expiry = {};
    } else {
        out.expiry_length = static_cast<std::uint8_t>(expiry.size());
    }
    if (last_call == StoredDate(base_day_ - out.days_since_last_call).view()) {
        out.last_call_length = LoggedSubscriber::as_date;
        last_call = {};
    } else {
        out.last_call_length = static_cast<std::uint8_t>(last_call.size());
    }
    out.name_length = static_cast<std::uint8_t>(name.size());
    out.texts = texts_.add(name, expiry, last_call);
    lists_[category_index(*c.category)].push_back(out);
}

std::string_view LogReport::name(const LoggedSubscriber& user) const {
    return texts_.view(user.texts, user.name_length);
}

LogReport::Text LogReport::expiry(const LoggedSubscriber& user) const {
    if (user.expiry_length == LoggedSubscriber::as_date)
        return Text(StoredDate(base_day_ + user.days_left).view());
    return Text(texts_.view(user.texts + user.name_length, user.expiry_length));
}

LogReport::Text LogReport::last_call(const LoggedSubscriber& user) const {
    if (user.last_call_length == LoggedSubscriber::as_date)
        return Text(StoredDate(base_day_ - user.days_since_last_call).view());
    const std::size_t expiry_stored =
        user.expiry_length == LoggedSubscriber::as_date ? 0 : user.expiry_length;
    return Text(
        texts_.view(static_cast<std::uint32_t>(user.texts + user.name_length + expiry_stored),
                    user.last_call_length));
}

void compose_log(const LogReport& report, const std::function<void(std::string_view)>& line) {
    const LogHeader& h = report.header;
    const auto blank_lines = [&](int count) {
        for (int i = 0; i < count; ++i)
            line({});
    };
    // A heading with two blank lines above it and one below.
    const auto section = [&](std::string_view heading) {
        blank_lines(2);
        line(heading);
        blank_lines(1);
    };
    line("Zelmora v" ZELMORA_VERSION " - transaction log created " + two_digits(h.today.month()) +
         "/" + two_digits(h.today.day()) + "/" + std::to_string(h.today.year()) + " at " +
         two_digits(h.time.hour) + ":" + two_digits(h.time.minute) + ":" +
         two_digits(h.time.second));
    line(run_notice);
    section("[Configuration]");
    line("Settings read from " + h.settings_path);
    line("Security level mask is level " + std::to_string(h.pay_level) + " " +
         (h.and_above ? "and above" : "only") + ".");
    line(days_warning_line(h.days_warning));
    line("Language is " + h.language + ".");
    line(std::string("First run switch is ") + enabled(h.first_run) + ".");
    line(std::string("Fake run switch is ") + enabled(h.fake_run) + ".");
    section("[Quick Summary]");
    line("Total Records: " + std::to_string(report.total_records));
    blank_lines(1);
    line(left("Status", 33) + "Total");
    line(rule);
    std::int64_t listed = 0;
    for (SubscriberCategory category : all_categories) {
        const std::size_t count = report.list(category).size();
        listed += static_cast<std::int64_t>(count);
        line(left(category_name(category), 34) + std::to_string(count));
    }
    line(
        left(h.and_above ? "Non-Subscribers (and never been)" : "Non-matching security level", 34) +
        std::to_string(report.total_records - listed));
    section("[Detailed Summary]");
    std::string text;
    text.reserve(96);
    for (SubscriberCategory category : all_categories) {
        const auto& list = report.list(category);
        if (list.empty()) continue;
        std::string heading = "[";
        heading += std::to_string(list.size());
        heading += " records with status of: ";
        heading += category_name(category);
        heading += "]";
        line(heading);
        line("Rec#    Name                            Sec   Expiry    Days  LastCall");
        line(rule);
        for (const LoggedSubscriber& user : list) {
            record_line(text, report, user);
            line(text);
        }
        blank_lines(2);
    }
    for (const std::string& action : report.actions)
        line(action);
    // A bulletin that could not be written would otherwise go unnoticed: the
    // caller simply never sees it.
    if (!report.failures.empty()) {
        line("[Errors]");
        for (const std::string& failure : report.failures)
            line(failure);
        blank_lines(2);
    }
    line("[end of transactions]");
}

std::vector<std::string> compose_log(const LogReport& report) {
    std::vector<std::string> lines;
    compose_log(report, [&](std::string_view text) { lines.emplace_back(text); });
    return lines;
}

bool write_log(const std::string& path, const LogReport& report) {
    // Headless nobody sees the box, and its spinner's timer thread would be
    // started and stopped for nothing.
    std::optional<LogBox> box;
    if (!platform::is_headless()) box.emplace();
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::write)) {
        // The run's outcome does not depend on its report, but a nightly job
        // must not lose it without a word.
        report_unwritten(path, file.error(), file.refused_kind());
        return false;
    }
    compose_log(report, [&](std::string_view text) {
        idle_release();
        file.write_line(text);
    });
    if (!file.close()) {
        report_unwritten(path, file.error());
        return false;
    }
    return true;
}

}  // namespace zelmora
