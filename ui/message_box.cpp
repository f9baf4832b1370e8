#include "ui/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "platform/cursor.h"
#include "platform/headless.h"
#include "platform/printable_text.h"
#include "platform/screen_cells.h"
#include "ui/keyboard.h"
#include "ui/markup.h"
#include "ui/shadow_button.h"

namespace zelmora {

namespace {

constexpr int message_height = 6;
constexpr int question_height = 8;
constexpr int minimum_text_width = 30;
constexpr int margin = 6;
// A wider text would push the box past the screen's edges; it is cut to the
// width that still fits.
constexpr int widest_text = platform::screen_columns - margin;
constexpr int flash_ms = 250;

// The whole text: only the box cuts it, where it is drawn, so that the line
// on standard error still names all of a long path.
std::string vformat(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// The part of a marked-up text that fits in the box.
std::string_view shown_part(const std::string& text) {
    return std::string_view(text).substr(0, skip_visible(text, widest_text));
}

// One line of plain text: markup dropped, control characters made visible
// so that nothing from the message can steer a terminal.
std::string report_text(std::string_view text) {
    return platform::printable_text(strip_markup(text));
}

}  // namespace

MessageBox::MessageBox() : Window() {
    const ColourScheme& scheme = colour_scheme();
    add_style(SaveUnder | AttrShadow);
    set_frame(scheme.box_frame);
    set_face_attr(scheme.box_face_attr);
    set_frame_attr(scheme.box_face_attr);
    set_text_attr(scheme.box_text_attr);
}

MessageBox::~MessageBox() {
    if (is_visible()) hide();
}

int MessageBox::box_width() const {
    const int longest =
        std::max({minimum_text_width, visible_length(title_), visible_length(message_)});
    return std::min(longest, widest_text) + margin;
}

void MessageBox::show() {
    const ColourScheme& scheme = colour_scheme();
    const int w = box_width();
    if (!is_visible()) {
        // Centred; the widest boxes would start left of column 1.
        set_bounds(std::max(1, 39 - w / 2), (platform::screen_rows - box_height_) / 2, w,
                   box_height_);
        Window::show();
    }
    const std::string_view title = shown_part(title_);
    const std::string_view message = shown_part(message_);
    set_text_attr(scheme.box_title_attr);
    clear_line(1, 0);
    write((w - visible_length(title)) / 2, 1, title);
    set_text_attr(scheme.box_message_attr);
    write((w - visible_length(message)) / 2, 3, message);
    report_headless();
}

void MessageBox::set_title(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    title_ = vformat(format, args);
    va_end(args);
    if (is_visible()) show();
}

void MessageBox::set_message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    message_ = vformat(format, args);
    va_end(args);
    if (is_visible()) show();
}

std::string MessageBox::report_line() const {
    std::string line = report_text(title_);
    const std::string message = report_text(message_);
    if (!line.empty() && !message.empty()) line += ": ";
    line += message;
    return line;
}

void MessageBox::report_headless() {
    if (!platform::is_headless()) return;
    const std::string line = report_line();
    if (line == last_report_) return;
    last_report_ = line;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void MessageBox::show_and_wait() {
    platform::hide_cursor();
    box_height_ = message_height;
    show();
    read_key();
    hide();
    platform::show_cursor();
}

bool MessageBox::ask(int seconds) {
    const ColourScheme& scheme = colour_scheme();
    const int w = box_width();
    platform::hide_cursor();
    box_height_ = question_height;
    show();
    // Later shows of a plain message use the short box again; this one keeps
    // its size until it is hidden.
    box_height_ = message_height;

    ShadowButton yes(x() + 3, y() + 5, "  ~Yes  ");
    ShadowButton no(x() + w - 11, y() + 5, "  ~No  ");
    for (ShadowButton* button : {&yes, &no}) {
        button->set_colour(scheme.box_button_colour);
        button->set_hot_key_colour(scheme.box_button_hot_key_colour);
        button->show();
    }
    yes.set_focused(true);
    bool yes_focused = true;

    // Only the first key is waited for with a limit; its absence is a No.
    if (seconds > 0) {
        KeyCode first = wait_key_timeout(seconds);
        if (first == 0) first = 'N';
        push_key(first);
    }

    int answer = 0;
    while (answer == 0) {
        // Headless, nobody is left to answer: the keyboard gives Esc.
        const int k = read_key();
        switch (k) {
            case key::tab:
            case key::shift_tab:
            case key::up:
            case key::left:
            case key::right:
            case key::down:
                yes_focused = !yes_focused;
                break;
            case key::home:
            case key::page_up:
                yes_focused = true;
                break;
            case key::end:
            case key::page_down:
                yes_focused = false;
                break;
            case key::enter:
                answer = yes_focused ? 'Y' : 'N';
                break;
            case key::alt('Y'):
                answer = 'Y';
                break;
            case key::esc:
            case key::alt('N'):
                answer = 'N';
                break;
            case 'Y':
            case 'y':
            case 'N':
            case 'n':
                answer = std::toupper(k);
                break;
            default:
                break;
        }
        yes.set_focused(yes_focused);
        no.set_focused(!yes_focused);
    }

    const bool said_yes = answer == 'Y';
    yes.set_focused(said_yes);
    no.set_focused(!said_yes);
    (said_yes ? yes : no).flash(flash_ms);

    no.hide();
    yes.hide();
    hide();
    platform::show_cursor();
    return said_yes;
}

}  // namespace zelmora
