#include "setup/reason_box.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/path_reasons.h"
#include "platform/screen_cells.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace zelmora {

namespace {

// The box spans the screen but for two columns each side; its text keeps
// one blank column from each side of the frame.
constexpr int box_column = 3;
constexpr int box_width = platform::screen_columns - 2 * (box_column - 1);
constexpr int text_column = 2;
constexpr std::size_t text_cells = box_width - 2 * text_column;
// Frame, title bar and a blank row above the text; the frame below it.
constexpr int rows_above_text = 3;
constexpr int rows_below_text = 1;
// Room left for the drop shadow under the box.
constexpr int tallest_box = platform::screen_rows - 1;
constexpr std::size_t most_text_rows = tallest_box - rows_above_text - rows_below_text;

constexpr std::string_view continued = "  ";

std::string_view result_word(CheckResult result) {
    switch (result) {
        case CheckResult::pass:
            return "Pass";
        case CheckResult::fail:
            return "Fail";
        case CheckResult::not_applicable:
            break;
    }
    return "N/A";
}

// A text in rows of at most `cells`, broken at the last blank that fits
// (a host path without one is broken where the row ends); every row after
// the first indented.
void add_wrapped(std::vector<std::string>& rows, std::string_view text) {
    std::string indent;
    while (indent.size() + text.size() > text_cells) {
        const std::size_t room = text_cells - indent.size();
        std::size_t cut = text.rfind(' ', room);
        std::size_t next = cut + 1;
        if (cut == std::string_view::npos || cut == 0) {
            cut = room;
            next = room;
        }
        rows.push_back(indent + std::string(text.substr(0, cut)));
        text.remove_prefix(next);
        indent = continued;
    }
    rows.push_back(indent + std::string(text));
}

// Written cell by cell: a host path may hold '@' or '~', shown as they
// stand, never read as colour codes.
void put_text(Window& box, int column, int row, std::string_view text) {
    for (const char c : text)
        box.put_char(column++, row, static_cast<std::uint8_t>(c));
}

}  // namespace

void show_reason_box(std::string_view label, const CheckOutcome& outcome) {
    std::vector<std::string> reason;
    add_wrapped(reason, outcome.reason);
    std::vector<std::string> map;
    const std::vector<std::string> map_lines = drive_map_lines();
    for (std::size_t i = 0; i < map_lines.size(); ++i)
        add_wrapped(map, (i == 0 ? "Drive map: " : "  ") + map_lines[i]);
    constexpr std::string_view hint = "Any key goes back to the test screen.";

    // The reason first; a drive map too long for the screen is cut.
    const std::size_t room = most_text_rows - 3;
    if (reason.size() > room) reason.resize(room);
    if (reason.size() + map.size() > room) map.resize(room - reason.size());
    const int text_rows = static_cast<int>(reason.size() + 1 + map.size() + 1 + 1);
    const int height = rows_above_text + text_rows + rows_below_text;

    const ColourScheme& scheme = colour_scheme();
    Window box(box_column, std::max(1, (platform::screen_rows - height) / 2), box_width, height);
    box.add_style(SaveUnder | AttrShadow);
    box.set_frame(scheme.box_frame);
    box.set_face_attr(scheme.box_face_attr);
    box.set_frame_attr(scheme.box_face_attr);
    box.set_text_attr(scheme.box_text_attr);
    box.show();

    const std::string title = std::string(label) + ": " + std::string(result_word(outcome.result));
    box.set_text_attr(scheme.box_title_attr);
    box.clear_line(1, 0);
    put_text(box, (box_width - static_cast<int>(title.size())) / 2, 1, title);

    int row = rows_above_text;
    box.set_text_attr(scheme.box_message_attr);
    for (const std::string& line : reason)
        put_text(box, text_column, row++, line);
    ++row;
    box.set_text_attr(scheme.box_text_attr);
    for (const std::string& line : map)
        put_text(box, text_column, row++, line);
    ++row;
    put_text(box, text_column, row, hint);

    read_key();
    box.hide();
}

}  // namespace zelmora
