#include "run/run_screen.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "platform/screen_cells.h"
#include "run/classified_user.h"
#include "run/reminder_texts.h"
#include "ui/colour_scheme.h"
#include "ui/window.h"

namespace zelmora {

namespace {

constexpr std::uint8_t white = 15;
constexpr std::uint8_t light_green = 10;
constexpr std::uint8_t yellow = 14;
constexpr std::uint8_t light_red = 12;
constexpr std::uint8_t light_cyan = 11;

constexpr std::uint8_t header_text_attr = 0x4E;
constexpr std::uint8_t header_frame_attr = 0x4F;
constexpr int header_rows = 4;

constexpr int first_list_row = 6;
constexpr int last_list_index = 12;
constexpr int rule_char = 0xC4;
constexpr int letter_column = 68;
constexpr std::uint8_t notice_colour = yellow;

struct StatusLook {
    std::uint8_t letter;
    int counter_column;
    std::uint8_t colour;
};

// Indexed by the status.
constexpr std::array<StatusLook, subscriber_status_count> looks = {{
    {0xFB, 61, white},
    {'!', 39, light_green},
    {'X', 17, yellow},
    {'*', 28, light_red},
    {'=', 50, light_cyan},
}};

std::uint8_t in_window_colour(const Window& window, std::uint8_t foreground) {
    return static_cast<std::uint8_t>((window.text_attr() & 0xF0) | foreground);
}

// Puts the text as it stands: a user's name is data, so its '@' and '~' are
// shown, never read as colour codes or hot keys.
// The cells are written as Window::put_char writes them, under one guard for
// the whole text: the screen shows a line of them for every user listed.
void put_text(Window& window, int column, int row, std::string_view text, std::uint8_t foreground) {
    const std::uint8_t attr = in_window_colour(window, foreground);
    const int x = window.x() + column;
    const int y = window.y() + row;
    platform::ScreenAccess access;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (platform::ScreenCell* cell = platform::cell(x + static_cast<int>(i), y))
            *cell = {static_cast<std::uint8_t>(text[i]), attr};
    }
}

// A number as printf's "%ld", "%4ld" or "%05ld" shows it: right-justified
// in `width` characters, padded with blanks or with zeros after the sign.
// Written out because the screen shows several for every user listed, and
// formatting them through printf was a good part of drawing the line.
std::string number_text(long value, std::size_t width = 0, char pad = ' ') {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    std::string out;
    if (text.size() < width) {
        if (pad == '0' && value < 0) {
            out += '-';
            text.remove_prefix(1);
            out.append(width - 1 - text.size(), '0');
        } else {
            out.append(width - text.size(), pad);
        }
    }
    out += text;
    return out;
}

// "%02d/%02d/%02d" with month, day and two-digit year.
std::string short_date(const CalendarDate& date) {
    return number_text(date.month(), 2, '0') + "/" + number_text(date.day(), 2, '0') + "/" +
           number_text(date.year() % 100, 2, '0');
}

int counter_row(const Window& window) {
    return window.height() - 2;
}

void draw_header_box(Window& window) {
    Window box(window.x() + 1, window.y() + 1, window.width(), header_rows);
    box.remove_style(SaveUnder | AttrShadow);
    box.set_text_attr(header_text_attr);
    box.set_frame_attr(header_frame_attr);
    box.show();
    const int centre = box.width() / 2 - 1;
    for (const auto& [row, text] : {std::pair{1, program_banner}, std::pair{2, run_notice}}) {
        const int column = centre - static_cast<int>(text.size()) / 2;
        for (std::size_t i = 0; i < text.size(); ++i)
            box.put_char(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]));
    }
    // The box saved nothing, so letting it go leaves its picture on the
    // screen until the run window is hidden.
}

}  // namespace

void RunScreen::draw_counter(SubscriberStatus status, long value) {
    const StatusLook& look = looks[status_index(status)];
    put_text(window_, look.counter_column, counter_row(window_), number_text(value, 5, '0'), white);
}

void RunScreen::show(const StatusCounters& counters) {
    Window& window = window_;
    if (window.is_visible() || platform::is_headless()) return;
    window.show();
    draw_header_box(window);
    // The window came up with its list blank.
    slots_.fill(std::nullopt);
    changed_rows_.reset();

    put_text(window, 3, 4, "Rec", white);
    put_text(window, 11, 4, "Name", yellow);
    put_text(window, 36, 4, "Sec", white);
    put_text(window, 42, 4, "Expiry", yellow);
    put_text(window, 52, 4, "Days", white);
    put_text(window, 58, 4, "LastCall", yellow);

    const int row = counter_row(window);
    put_text(window, 5, row, "Status: ", yellow);
    for (std::size_t i = 0; i < subscriber_status_count; ++i) {
        const StatusLook& look = looks[i];
        put_text(window, look.counter_column - 4, row,
                 std::string(1, static_cast<char>(look.letter)), look.colour);
        put_text(window, look.counter_column - 3, row, " = ", yellow);
        const auto status = static_cast<SubscriberStatus>(i);
        counter_values_[i] = counters[status];
        draw_counter(status, counter_values_[i]);
    }
    changed_counters_.reset();

    window.draw_rule(5, rule_char);
    window.draw_rule(window.height() - 3, rule_char);
}

void RunScreen::show_subscriber(const ClassifiedUser& user, const StatusCounters& counters) {
    if (!window_.is_visible()) return;
    const SubscriberClassification& c = user.classification;
    ListLine line;
    line.record = user.record;
    const std::string_view name = std::string_view(user.name).substr(0, line.name.size());
    name.copy(line.name.data(), name.size());
    line.name_length = static_cast<std::uint8_t>(name.size());
    line.security_level = user.security_level;
    line.status = c.status;
    line.days_left = c.days_left;
    line.expiry_date = c.expiry_date;
    line.last_call_date = c.last_call_date;
    slot(list_row_) = line;
    changed_rows_.set(static_cast<std::size_t>(list_row_));
    const std::size_t status = status_index(c.status);
    counter_values_[status] = counters[c.status];
    changed_counters_.set(status);
    paint_later();
}

void RunScreen::draw_line(int row, const ListLine& line) {
    Window& window = window_;
    const SubscriberStatus status = line.status;
    put_text(window, 3, row, number_text(static_cast<long>(line.record), 6, '0'), white);
    put_text(window, 11, row, std::string_view(line.name.data(), line.name_length), yellow);
    put_text(window, 36, row, number_text(line.security_level, 4), white);
    if (status != SubscriberStatus::other) {
        put_text(window, 42, row, short_date(line.expiry_date), yellow);
        put_text(window, 58, row, short_date(line.last_call_date), yellow);
        put_text(window, 52, row, number_text(line.days_left), white);
    } else {
        put_text(window, 42, row, "[N/A]   ", yellow);
        put_text(window, 58, row, "[N/A]   ", yellow);
        put_text(window, 52, row, "----", white);
    }
    const StatusLook& look = looks[status_index(status)];
    put_text(window, letter_column, row, std::string(1, static_cast<char>(look.letter)),
             look.colour);
}

void RunScreen::advance() {
    if (!window_.is_visible()) return;
    if (list_row_ < last_list_index) {
        ++list_row_;
        return;
    }
    // Every row moves one up and the last is blank for the next subscriber.
    first_slot_ = (first_slot_ + 1) % list_rows;
    slot(list_rows - 1).reset();
    changed_rows_.set();
    paint_later();
}

void RunScreen::paint_later() {
    platform::set_pending_paint(&RunScreen::paint_list, this);
}

void RunScreen::paint_list(void* screen) {
    static_cast<RunScreen*>(screen)->paint();
}

void RunScreen::paint() {
    if (!window_.is_visible()) return;
    // A row shows a subscriber's line over a blank row, as it was drawn
    // into the row the list had just cleared.
    for (int row = 0; row < list_rows; ++row) {
        if (!changed_rows_.test(static_cast<std::size_t>(row))) continue;
        window_.clear_line(first_list_row + row, 0);
        if (const std::optional<ListLine>& line = slot(row)) draw_line(first_list_row + row, *line);
    }
    changed_rows_.reset();
    for (std::size_t i = 0; i < subscriber_status_count; ++i) {
        if (changed_counters_.test(i))
            draw_counter(static_cast<SubscriberStatus>(i), counter_values_[i]);
    }
    changed_counters_.reset();
}

void RunScreen::remove() {
    // The list as it stands is drawn before the window goes, as it would
    // have been all along.
    platform::paint_pending();
    platform::cancel_pending_paint(this);
    clear_notice();
    if (window_.is_visible()) window_.hide();
}

void RunScreen::show_notice(std::string_view text) {
    Window& window = window_;
    if (!window.is_visible()) return;
    // The list is drawn in the window's own colour, before it changes here.
    platform::paint_pending();
    // Between the corners, one blank either side of the text, as a title
    // sits in a frame; a longer text is cut.
    const int row = window.height() - 1;
    const int room = window.width() - 4;
    if (room <= 0) return;
    const std::string shown =
        " " + std::string(text.substr(0, static_cast<std::size_t>(room - 2))) + " ";
    // The frame under it is saved once, and put back before every new text,
    // so that a shorter text leaves no end of a longer one behind.
    if (under_notice_.holds_cells()) {
        under_notice_.restore(under_notice_.column() + 1, under_notice_.row() + 1, false);
    } else {
        under_notice_.save(window.x() + 2, window.y() + row + 1, window.width() - 2, 1);
    }
    const std::uint8_t saved = window.text_attr();
    window.set_text_attr(static_cast<std::uint8_t>((window.frame_attr() & 0xF0) | notice_colour));
    for (std::size_t i = 0; i < shown.size(); ++i)
        window.put_char(2 + static_cast<int>(i), row, static_cast<std::uint8_t>(shown[i]));
    window.set_text_attr(saved);
}

void RunScreen::clear_notice() {
    if (!under_notice_.holds_cells()) return;
    under_notice_.restore(under_notice_.column() + 1, under_notice_.row() + 1, true);
}

}  // namespace zelmora
