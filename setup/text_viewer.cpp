#include "setup/text_viewer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/stop_request.h"
#include "ui/keyboard.h"
#include "ui/markup.h"

namespace zelmora {

namespace {
// A longer line is read, and shown, as several lines.
constexpr std::size_t longest_line = 1023;
constexpr std::string_view end_marker = "@X$7<@X$Fend@X$7-@X$Fof@X$7-@X$Ffile@X$7>";

// "Unable to open: NAME (reason)" in at most `width` characters: a name too
// long for the row loses its start, so that the file's own name and the
// reason stay in view.
std::string open_problem_line(std::string_view name, std::string_view reason, int width) {
    static constexpr std::string_view prefix = "Unable to open: ";
    static constexpr std::string_view elided = "...";
    const std::string suffix = " (" + std::string(reason) + ")";
    const std::size_t room = static_cast<std::size_t>(width > 0 ? width : 0);
    std::string shown(name);
    const std::size_t around = prefix.size() + suffix.size();
    if (around + shown.size() > room && room > around + elided.size()) {
        shown = std::string(elided) + shown.substr(shown.size() - (room - around - elided.size()));
    }
    return std::string(prefix) + shown + suffix;
}

std::string reason_for(int error) {
    if (error == ENODEV) return "its drive is not in ZELMORA_DRIVES";
    if (error == EINVAL) return "it is not a regular file";
    return std::strerror(error);
}

// Why a path that is no regular file cannot be viewed; empty for a regular
// file (or one that cannot be looked at, which the open then explains).
std::string_view kind_problem(std::string_view name) {
    const std::optional<platform::FileStatus> status = platform::file_status(name);
    if (!status) return {};
    switch (status->kind) {
        case platform::FileKind::regular:
            return {};
        case platform::FileKind::directory:
            return "it is a directory";
        case platform::FileKind::fifo:
        case platform::FileKind::character_device:
        case platform::FileKind::block_device:
        case platform::FileKind::socket:
        case platform::FileKind::symbolic_link:  // stat follows links
        case platform::FileKind::other:
            // Said as the run says it of a template it refuses.
            return platform::refusal_reason(status->kind);
    }
    return {};
}
}  // namespace

TextViewer::TextViewer(int width, int height)
    : scroll_(static_cast<std::uint8_t>(height - 2)), width_(width - 2) {
    window_.add_style(SaveUnder);
    base_colour_ = window_.text_attr();
}

TextViewer::~TextViewer() {
    close_file();
}

void TextViewer::open_file(std::string_view name) {
    close_file();
    name_.assign(name);
    // Only a regular file is opened: a named pipe would hold the program
    // until something writes to it, and a device may never end.
    if (const std::string_view kind = kind_problem(name); !kind.empty()) {
        problem_ = kind;
    } else if (!file_.open(name, platform::TextFile::Mode::read)) {
        problem_ = reason_for(file_.error());
    } else {
        index_lines();
    }
    draw();
}

void TextViewer::index_lines() {
    line_starts_.clear();
    line_colours_.clear();
    scroll_.remove_lines(scroll_.line_count());
    std::uint8_t colour = base_colour_;
    for (bool placed = file_.seek(0); placed;) {
        // A long file on a slow disk must not keep SIGTERM or SIGHUP from
        // ending the program.
        if (platform::stop_requested()) platform::end_for_stop_request();
        const std::int64_t at = file_.tell();
        // Positions are kept in 32 bits; what lies beyond is not shown.
        if (at < 0 || at > std::numeric_limits<std::uint32_t>::max()) break;
        const std::optional<platform::TextLine> line = file_.read_line(longest_line);
        if (!line) break;
        line_starts_.push_back(static_cast<std::uint32_t>(at));
        line_colours_.push_back(colour);
        colour = colour_after(line->text, colour);
        scroll_.add_lines(1);
        if (file_.at_end()) break;
    }
    // The colour in force below the last line, where the end marker goes.
    line_colours_.push_back(colour);
    if (file_.error() != 0) {
        // A file that opens but cannot be read (a directory on some file
        // systems, a failing disk) is shown as the empty document it is.
        problem_ = reason_for(file_.error());
        (void)file_.close();  // only read
        line_starts_.clear();
        line_colours_.assign(1, base_colour_);
        scroll_.remove_lines(scroll_.line_count());
    }
}

std::uint8_t TextViewer::colour_after(std::string_view line, std::uint8_t start) const {
    // As Window::write does it: "$" digits take the colour the line began in.
    int colour = start;
    walk_markup(
        line,
        [&](ColourCode code, std::size_t) {
            colour = apply_colour_code(code, start);
            return true;
        },
        [](std::size_t) -> std::size_t { return 1; });
    return static_cast<std::uint8_t>(colour);
}

void TextViewer::close_file() {
    if (file_.is_open()) (void)file_.close();  // only read
    line_starts_.clear();
    line_colours_.clear();
    scroll_.remove_lines(scroll_.line_count());
    problem_.clear();
    hide();
}

void TextViewer::draw() {
    if (!window_.is_visible()) {
        // Showing clears the window: in its own colour, not in one that the
        // last page left in force.
        window_.set_text_attr(base_colour_);
        window_.show();
    }
    const int rows = scroll_.page_rows();
    const int width = width_;
    int row = 1;

    if (!problem_.empty()) {
        // One line that says why, as plain characters: a file name may hold
        // anything, markup included.
        window_.set_text_attr(base_colour_);
        const std::string message = open_problem_line(name_, problem_, width);
        int n = 0;
        for (const char c : message) {
            if (n >= width) break;
            window_.put_char(1 + n, row, static_cast<std::uint8_t>(c));
            ++n;
        }
        window_.clear_line(row, n);
        ++row;
    } else {
        const std::uint32_t t = top();
        // Below the last line (a top line kept from a longer file) the
        // colour is the one the whole file leaves in force.
        window_.set_text_attr(line_colours_.empty()
                                  ? base_colour_
                                  : line_colours_[std::min<std::size_t>(t, line_count())]);
        // A line that cannot be sought to is not read from wherever the
        // file stands: the lines below stay blank.
        const bool placed = t < line_count() && file_.seek(line_starts_[t]);
        for (std::uint32_t line = t; placed && line < line_count() && row <= rows; ++line, ++row) {
            const std::optional<platform::TextLine> piece = file_.read_line(longest_line);
            if (!piece) {
                // The file got shorter since it was opened.
                window_.clear_line(row, 0);
                continue;
            }
            const std::string_view text = piece->text;
            const int n = window_.write(1, row, text.substr(0, skip_visible(text, width)));
            window_.clear_line(row, n);
            // Codes past the visible part still count for the lines after.
            window_.set_text_attr(line_colours_[line + 1]);
        }
    }

    if (row <= rows) {
        const int n = window_.write(1, row, end_marker);
        window_.clear_line(row, n);
        ++row;
    }
    for (; row <= rows; ++row)
        window_.clear_line(row, 0);
}

void TextViewer::hide() {
    window_.hide();
}

int TextViewer::handle_key(int k) {
    if (k == key::up) scroll_.set_cursor_row(0);
    if (k == key::down) scroll_.set_cursor_row(scroll_.page_rows());
    int result = 0;
    switch (k) {
        case key::home:
            scroll_.go_top();
            break;
        case key::up:
            scroll_.line_up();
            break;
        case key::page_up:
            scroll_.page_up();
            break;
        case key::end:
            scroll_.go_bottom();
            break;
        case key::down:
            scroll_.line_down();
            break;
        case key::page_down:
            scroll_.page_down();
            break;
        default:
            result = k;
            break;
    }
    draw();
    return result;
}

void TextViewer::set_text_colour(std::uint8_t a) {
    const bool was_visible = is_visible();
    hide();
    base_colour_ = a;
    window_.set_text_attr(a);
    // The colours noted per line grew from the old one.
    if (file_.is_open()) index_lines();
    if (was_visible) draw();
}

void TextViewer::set_frame_colour(std::uint8_t a) {
    const bool was_visible = is_visible();
    hide();
    window_.set_frame_attr(a);
    if (was_visible) draw();
}

}  // namespace zelmora
