/*
 * Expands one template line by scanning for @ signs and copying everything else through. Text
 * between two @ signs is looked up by prefix in a table that pairs each name with a function
 * producing its value, and a number after a colon then shapes that value. Colour codes are
 * recognised first and counted separately, because column padding depends on how many visible
 * characters precede it. The values are gathered beforehand from the run state, while the clock
 * may be read during the expansion.
 */
#include "run/template_expander.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "config/settings.h"
#include "platform/dos_path.h"
#include "run/calendar_names.h"
#include "run/run_state.h"
#include "ui/markup.h"

namespace zelmora {
namespace {

// Columns a line has on a caller's screen.
constexpr int last_column = 80;

// The width after "NAME:", as atoi reads it, kept to what an output area can
// hold so that a sysop's typo cannot ask for megabytes of blanks.
int width_after(std::string_view rest, int limit) {
    if (rest.empty() || rest.front() != ':') return 0;
    std::string digits(rest.substr(1));
    // The copy gives strtol the terminator a view lacks. Text without a leading number yields 0,
    // which means natural width, and an overflowing number saturates, so the clamps below still
    // hold.
    long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value > limit) value = limit;
    if (value < -limit) value = -limit;
    return static_cast<int>(value);
}

// A name without a blank is returned whole, here and in last_name.
std::string first_name(const std::string& name) {
    const std::size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

std::string last_name(const std::string& name) {
    const std::size_t blank = name.find(' ');
    if (blank == std::string::npos) return name;
    // Skips the whole run of blanks and keeps all that follows, so "A  B C" gives "B C"; a name
    // with nothing after its blanks gives an empty text.
    const std::size_t start = name.find_first_not_of(' ', blank);
    return start == std::string::npos ? std::string() : name.substr(start);
}

std::string number(int value) {
    return std::to_string(value);
}

using Values = TemplateValues;

// Without a fixed time each call reads the clock again, so two codes on one line can show
// different minutes.
platform::DosTime time_of(const Values& v) {
    return v.time ? *v.time : platform::dos_time();
}

// A null value function marks the code that needs the line's position; value_of must test for it
// before calling.
struct Code {
    std::string_view name;
    std::string (*value)(const Values&);
};

}  // namespace

std::string twelve_hour_time(const platform::DosTime& time) {
    int hour = time.hour % 12;
    // Hours 0 and 12 both leave remainder 0 and show as 12; the a or p below is chosen from the
    // unreduced hour.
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
    // The target is the magnitude of the width; the sign only picks the side of the padding.
    // Widening before the negation keeps the lowest int in range where long is wider than int.
    const std::size_t target = width > 0 ? static_cast<std::size_t>(width)
                                         : static_cast<std::size_t>(-static_cast<long>(width));
    if (value.size() >= target) {
        // A cut keeps the leading characters for either sign: "ABCDE" at -3 gives "ABC".
        value.resize(target);
        return value;
    }
    const std::string blanks(target - value.size(), ' ');
    return width > 0 ? value + blanks : blanks + value;
}

namespace {

// Every code a template can use, in lookup order; COL, which depends on the
// line so far, is handled by the expander itself. Of several names that
// begin a code's text the longest wins (EXPIRYMONTHNAME over EXPIRYMONTH).
const std::array<Code, 24> codes = {{
    {"COL", nullptr},
    {"USER", [](const Values& v) { return v.user_name; }},
    {"FIRST", [](const Values& v) { return first_name(v.user_name); }},
    {"LAST", [](const Values& v) { return last_name(v.user_name); }},
    {"BOARDNAME", [](const Values& v) { return v.board_name; }},
    {"SYSOPNAME", [](const Values& v) { return v.sysop_name; }},
    {"EXPIRYDATE", [](const Values& v) { return short_date_text(v.expiry_date); }},
    {"EXPIRYDOW",
     [](const Values& v) { return std::string(weekday_name(v.expiry_date.day_of_week())); }},
    {"EXPIRYMONTH", [](const Values& v) { return number(v.expiry_date.month()); }},
    {"EXPIRYMONTHNAME",
     [](const Values& v) { return std::string(month_name(v.expiry_date.month())); }},
    {"EXPIRYYEAR", [](const Values& v) { return number(v.expiry_date.year() % 100); }},
    {"EXPIRYFULLYEAR", [](const Values& v) { return number(v.expiry_date.year()); }},
    {"EXPIRYFULLDATE", [](const Values& v) { return full_date_text(v.expiry_date); }},
    {"DAYSLEFT", [](const Values& v) { return format_thousands(v.days_left); }},
    {"ATTACHFILE",
     [](const Values& v) { return platform::upper_ascii(platform::file_name_part(v.attachment)); }},
    {"DATE", [](const Values& v) { return short_date_text(v.today); }},
    {"FULLDATE", [](const Values& v) { return full_date_text(v.today); }},
    {"TIME", [](const Values& v) { return twelve_hour_time(time_of(v)); }},
    {"ARMYTIME", [](const Values& v) { return army_time(time_of(v)); }},
    {"YEAR", [](const Values& v) { return number(v.today.year() % 100); }},
    {"FULLYEAR", [](const Values& v) { return number(v.today.year()); }},
    {"MONTH", [](const Values& v) { return number(v.today.month()); }},
    {"MONTHNAME", [](const Values& v) { return std::string(month_name(v.today.month())); }},
    {"DOW", [](const Values& v) { return std::string(weekday_name(v.today.day_of_week())); }},
}};

// Only the start of the text has to match, and case counts. "USERS" therefore finds USER, while
// "user" finds nothing and stays in the line as written.
const Code* longest_code(std::string_view text) {
    const Code* best = nullptr;
    for (const Code& code : codes) {
        if (text.starts_with(code.name) &&
            (best == nullptr || code.name.size() > best->name.size()))
            best = &code;
    }
    return best;
}

std::string value_of(const Code& code, int width, std::size_t visible, const Values& values) {
    if (code.value == nullptr) {  // COL
        const int column = width > last_column ? last_column : width;
        // The blank is padded so that the next character lands on the column: for COL:10 after 4
        // visible characters the width is 10 - 4 - 1 = 5, and five blanks fill columns 5 to 9.
        return shape_to_width(" ", column - static_cast<int>(visible) - 1);
    }
    return shape_to_width(code.value(values), width);
}

}  // namespace

// The time is left unset here, so the time codes follow the clock.
TemplateValues template_values(const RunState& run) {
    TemplateValues values;
    const ClassifiedUser& who = run.subscriber();
    values.user_name = who.name;
    values.expiry_date = who.classification.expiry_date;
    values.days_left = who.classification.days_left;
    const Settings& settings = run.settings();
    values.board_name = settings.bbs_name();
    values.sysop_name = settings.sysop_name();
    values.attachment = settings.attachment();
    values.today.set_to_today();
    return values;
}

std::string TemplateExpander::expand(std::string_view line, std::size_t capacity) const {
    std::string out;
    // Must come before the subtraction below, which would wrap to a huge limit for 0.
    if (capacity == 0) return out;
    // The area keeps its last byte for the terminator. The expansion stops
    // there rather than overrun it, and never leaves half a colour code.
    const std::size_t limit = capacity - 1;
    const int width_limit = static_cast<int>(limit);
    const Values& values = values_;
    // Characters of colour codes copied from the template, which take up no column on the screen.
    std::size_t colour_chars = 0;
    bool full = false;
    // Keeps out.size() at or below the limit, so the subtraction cannot wrap. Text that does not
    // fit is cut, and full then ends the loop.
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
        // Tested before the search for a closing @, because a code such as @X0F has none and would
        // otherwise swallow the text up to the next @.
        if (colour_code_at(rest)) {
            // Colour codes bypass append, which could cut one in the middle; one that does not fit
            // ends the line instead.
            if (out.size() + colour_code_length > limit) break;
            out.append(rest.substr(0, colour_code_length));
            colour_chars += colour_code_length;
            pos = at + colour_code_length;
            continue;
        }
        const std::size_t close = line.find('@', at + 1);
        if (close == std::string_view::npos) {
            // An @ with no partner is ordinary text, and so is all that follows it.
            append(rest);
            break;
        }
        const std::string_view text = line.substr(at + 1, close - at - 1);
        const Code* code = longest_code(text);
        if (code == nullptr) {
            // Unknown names, and the empty one in "@@", stay visible with both @ signs.
            append(line.substr(at, close - at + 1));
        } else {
            const int width = width_after(text.substr(code->name.size()), width_limit);
            // The position is measured before the value is added, as the column padding requires.
            append(value_of(*code, width, out.size() - colour_chars, values));
        }
        // The closing @ is used up and cannot open the next code.
        pos = close + 1;
    }
    return out;
}

// The views refer to string literals in the table, so they outlive the returned vector.
std::vector<std::string_view> template_code_names() {
    std::vector<std::string_view> names;
    for (const Code& code : codes)
        names.push_back(code.name);
    return names;
}

}  // namespace zelmora
