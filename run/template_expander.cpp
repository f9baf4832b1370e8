#include "run/template_expander.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "config/settings.h"
#include "platform/dos_path.h"
#include "run/calendar_names.h"
#include "run/run_state.h"
#include "ui/markup.h"

namespace zelmora {
namespace {

// Every name a template can use, in lookup order. Of several names that
// begin the code's text the longest wins (EXPIRYMONTHNAME over EXPIRYMONTH).
constexpr std::array<std::string_view, 24> code_names = {
    "COL",           "USER",           "FIRST",           "LAST",
    "BOARDNAME",     "SYSOPNAME",      "EXPIRYDATE",      "EXPIRYDOW",
    "EXPIRYMONTH",   "EXPIRYMONTHNAME", "EXPIRYYEAR",     "EXPIRYFULLYEAR",
    "EXPIRYFULLDATE", "DAYSLEFT",      "ATTACHFILE",      "DATE",
    "FULLDATE",      "TIME",           "ARMYTIME",        "YEAR",
    "FULLYEAR",      "MONTH",          "MONTHNAME",       "DOW",
};

// Columns a line has on a caller's screen.
constexpr int last_column = 80;

std::string_view longest_code(std::string_view text) {
    std::string_view best;
    for (std::string_view name : code_names) {
        if (text.starts_with(name) && name.size() > best.size()) best = name;
    }
    return best;
}

// The width after "NAME:", as atoi reads it, kept to what an output area can
// hold so that a sysop's typo cannot ask for megabytes of blanks.
int width_after(std::string_view rest, int limit) {
    if (rest.empty() || rest.front() != ':') return 0;
    std::string digits(rest.substr(1));
    errno = 0;
    long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value > limit) value = limit;
    if (value < -limit) value = -limit;
    return static_cast<int>(value);
}

std::string first_name(const std::string& name) {
    const std::size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

std::string last_name(const std::string& name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos) return name;
    const std::size_t start = name.find_first_not_of(' ', blank);
    return start == std::string::npos ? std::string() : name.substr(start);
}

std::string number(int value) {
    return std::to_string(value);
}

}  // namespace

std::string twelve_hour_time(const platform::DosTime& time) {
    int hour = time.hour % 12;
    if (hour == 0) hour = 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d%cm.", hour, time.minute % 60,
                  time.hour < 12 ? 'a' : 'p');
    return text;
}

std::string army_time(const platform::DosTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", time.hour % 24, time.minute % 60);
    return text;
}

std::string short_date_text(const CalendarDate& date) {
    return number(date.month()) + "/" + number(date.day()) + "/" + number(date.year());
}

std::string full_date_text(const CalendarDate& date) {
    return std::string(month_name(date.month())) + " " + number(date.day()) +
           std::string(ordinal_suffix(date.day())) + ", " + number(date.year());
}

std::string shape_to_width(std::string value, int width) {
    if (width == 0) return value;
    const std::size_t target = width > 0 ? static_cast<std::size_t>(width)
                                         : static_cast<std::size_t>(-static_cast<long>(width));
    if (value.size() >= target) {
        value.resize(target);
        return value;
    }
    const std::string blanks(target - value.size(), ' ');
    return width > 0 ? value + blanks : blanks + value;
}

TemplateExpander::TemplateExpander(const RunState* run) : run_(run) {
    today_.set_to_today();
}

std::string TemplateExpander::value_of(std::string_view code, int width,
                                       std::size_t visible) const {
    const CurrentSubscriber& who = run_->subscriber();
    const CalendarDate& expiry = who.expiry_date;
    const Settings& settings = run_->settings();
    if (code == "COL") {
        const int column = width > last_column ? last_column : width;
        return shape_to_width(" ", column - static_cast<int>(visible) - 1);
    }
    std::string value;
    if (code == "USER") value = who.name;
    else if (code == "FIRST") value = first_name(who.name);
    else if (code == "LAST") value = last_name(who.name);
    else if (code == "BOARDNAME") value = settings.bbs_name();
    else if (code == "SYSOPNAME") value = settings.sysop_name();
    else if (code == "EXPIRYDATE") value = short_date_text(expiry);
    else if (code == "EXPIRYDOW") value = weekday_name(expiry.day_of_week());
    else if (code == "EXPIRYMONTH") value = number(expiry.month());
    else if (code == "EXPIRYMONTHNAME") value = month_name(expiry.month());
    else if (code == "EXPIRYYEAR") value = number(expiry.year() % 100);
    else if (code == "EXPIRYFULLYEAR") value = number(expiry.year());
    else if (code == "EXPIRYFULLDATE") value = full_date_text(expiry);
    else if (code == "DAYSLEFT") value = format_thousands(who.days_left);
    else if (code == "ATTACHFILE")
        value = platform::upper_ascii(platform::file_name_part(settings.attachment()));
    else if (code == "DATE") value = short_date_text(today_);
    else if (code == "FULLDATE") value = full_date_text(today_);
    else if (code == "TIME") value = twelve_hour_time(platform::dos_time());
    else if (code == "ARMYTIME") value = army_time(platform::dos_time());
    else if (code == "YEAR") value = number(today_.year() % 100);
    else if (code == "FULLYEAR") value = number(today_.year());
    else if (code == "MONTH") value = number(today_.month());
    else if (code == "MONTHNAME") value = month_name(today_.month());
    else if (code == "DOW") value = weekday_name(today_.day_of_week());
    return shape_to_width(std::move(value), width);
}

std::string TemplateExpander::expand(std::string_view line, std::size_t capacity) {
    std::string out;
    if (run_ == nullptr || capacity == 0) return out;
    // The area keeps its last byte for the terminator. The expansion stops
    // there rather than overrun it, and never leaves half a colour code.
    const std::size_t limit = capacity - 1;
    const int width_limit = static_cast<int>(limit);
    std::size_t colour_chars = 0;
    bool full = false;
    auto append = [&](std::string_view text) {
        if (full) return;
        if (out.size() + text.size() > limit) {
            text = text.substr(0, limit - out.size());
            full = true;
        }
        out.append(text);
    };

    std::size_t pos = 0;
    while (pos < line.size() && !full) {
        const std::size_t at = line.find('@', pos);
        if (at == std::string_view::npos) {
            append(line.substr(pos));
            break;
        }
        append(line.substr(pos, at - pos));
        const std::string_view rest = line.substr(at);
        if (colour_code_at(rest)) {
            if (out.size() + colour_code_length > limit) break;
            out.append(rest.substr(0, colour_code_length));
            colour_chars += colour_code_length;
            pos = at + colour_code_length;
            continue;
        }
        const std::size_t close = line.find('@', at + 1);
        if (close == std::string_view::npos) {
            append(rest);
            break;
        }
        const std::string_view text = line.substr(at + 1, close - at - 1);
        const std::string_view code = longest_code(text);
        if (code.empty()) {
            append(line.substr(at, close - at + 1));
        } else {
            const int width = width_after(text.substr(code.size()), width_limit);
            append(value_of(code, width, out.size() - colour_chars));
        }
        pos = close + 1;
    }
    return out;
}

}  // namespace zelmora
