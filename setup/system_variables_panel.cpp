/*
 * Lays a window over the main setup screen and edits three of that screen's own fields in it, so
 * what is typed stays there after the panel closes. The two directories beneath them are built
 * from the node main path by update_derived(), which runs once at construction, on opening and
 * after each key typed into that path. focus_ says which field takes the keys, and refresh()
 * redraws the fields to match it. Leaving takes two steps: handle_key() reports Esc, and close()
 * then takes the panel down.
 */
#include "setup/system_variables_panel.h"

#include <string>
#include <string_view>

#include "platform/cursor.h"
#include "platform/dos_path.h"
#include "setup/setup_look.h"
#include "setup/setup_screen.h"
#include "ui/colour_scheme.h"
#include "ui/shadow_button.h"

namespace zelmora {

namespace {

// Room for the longest node path with "\DISPLAY\" after it, so that the
// directory shown is the one the path gives, never a cut one.
constexpr int derived_suffix_room = 9;
constexpr int derived_width = 40;
constexpr int field_count = 3;
// Must stay the index for which field() gives the node main path, since the focus is compared with
// it.
constexpr int node_main_focus = 2;

constexpr std::uint8_t label_colour = 0x17;
constexpr std::uint8_t idle_colour = idle_field_colour;

// The main screen's buttons while the panel covers it, and afterwards.
constexpr std::uint8_t dimmed_button = 0x78;
constexpr std::uint8_t dimmed_hot_key = 0x08;
constexpr std::uint8_t normal_button = 0x70;
constexpr std::uint8_t normal_hot_key = 0x04;

// The first three follow the order of field(); the last two belong to the derived directories.
constexpr const char* labels[] = {"BBS Name", "Sysop Name", "Node 1 Main Path", "Display Dir",
                                  "Main Work Dir"};
constexpr std::string_view panel_title = "System Variables";
constexpr std::string_view leave_hint = "Hit <ESC> to return to main setup screen";

// A directory under the node main path, in the path's own kind of
// separator; nothing under an empty path.
std::string derived_directory(std::string_view path, std::string_view name) {
    // "C:\BBS" with "DISPLAY" gives "C:\BBS\DISPLAY\", and "/srv/bbs/" gives "/srv/bbs/DISPLAY/".
    // The empty case must leave first, because front() and back() need a character.
    if (path.empty()) return {};
    const char separator = path.front() == '/' ? '/' : '\\';
    std::string out(path);
    if (!platform::is_path_separator(out.back())) out += separator;
    out += name;
    out += separator;
    return out;
}

}  // namespace

SystemVariablesPanel::SystemVariablesPanel(SetupScreen& screen)
    : screen_(screen),
      window_(7, 8, 65, 12),
      display_dir_(screen.node_main_field().column(), screen.node_main_field().row() + 1,
                   screen.node_main_field().capacity() + derived_suffix_room, derived_width),
      mwork_dir_(screen.node_main_field().column(), screen.node_main_field().row() + 2,
                 screen.node_main_field().capacity() + derived_suffix_room, derived_width) {
    for (DisplayField* derived : {&display_dir_, &mwork_dir_}) {
        derived->set_text_colour(idle_colour);
        derived->set_fill_char(' ');
    }
    // The test screen reads these two fields even if the panel was never opened, so they need
    // their text from the start.
    update_derived();
}

SystemVariablesPanel::~SystemVariablesPanel() = default;

EditField& SystemVariablesPanel::field(int index) {
    switch (index) {
        case 0:
            return screen_.bbs_name_field();
        case 1:
            return screen_.sysop_name_field();
        default:
            return screen_.node_main_field();
    }
}

void SystemVariablesPanel::open() {
    if (window_.is_visible()) return;
    for (int i = 0; i < SetupScreen::button_count; ++i) {
        screen_.button(i).set_colour(dimmed_button);
        screen_.button(i).set_hot_key_colour(dimmed_hot_key);
    }
    window_.show();
    // The title is centred by halves: 65 / 2 is 32, less 8 for its 16 characters, gives column 24.
    draw_title_band(7, 8, 65, 3,
                    {{65 / 2 - static_cast<int>(panel_title.size()) / 2, 1, panel_title}});

    window_.set_text_attr(label_colour);
    // Names are set flush right in 17 cells, so that the colons line up.
    for (int i = 0; i < 5; ++i)
        window_.write_format(1, 4 + i, "%17s:", labels[i]);
    window_.write(65 / 2 - static_cast<int>(leave_hint.size()) / 2, 10, leave_hint);

    focus_ = 0;
    // refresh() puts the idle colour back only on fields without the focus, so the first field is
    // reset here.
    field(0).set_text_colour(idle_colour);
    for (int i = 0; i < field_count; ++i)
        field(i).draw();
    update_derived();
    refresh();
}

// Undoes open() backwards: the fields lying on the window are hidden before the window itself.
void SystemVariablesPanel::close() {
    if (!window_.is_visible()) return;
    display_dir_.hide();
    mwork_dir_.hide();
    for (int i = field_count - 1; i >= 0; --i)
        field(i).hide();
    window_.hide();
    for (int i = 0; i < SetupScreen::button_count; ++i) {
        screen_.button(i).set_colour(normal_button);
        screen_.button(i).set_hot_key_colour(normal_hot_key);
    }
}

void SystemVariablesPanel::update_derived() {
    const std::string_view path = screen_.node_main_field().buffer();
    display_dir_.set_text(derived_directory(path, "DISPLAY"));
    mwork_dir_.set_text(derived_directory(path, "MWORK"));
    for (DisplayField* derived : {&display_dir_, &mwork_dir_}) {
        derived->handle_key(key::home);
        derived->handle_key(key::end);
    }
    if (window_.is_visible()) {
        display_dir_.draw();
        mwork_dir_.draw();
    }
}

void SystemVariablesPanel::refresh() {
    platform::hide_cursor();
    for (DisplayField* derived : {&display_dir_, &mwork_dir_}) {
        // While the node path is being edited, the derived fields stand at their ends, where the
        // added directory names are; otherwise at their starts.
        if (focus_ == node_main_focus)
            derived->end();
        else
            derived->home();
        derived->draw();
    }
    for (int i = 0; i < field_count; ++i) {
        if (i == focus_) continue;
        EditField& f = field(i);
        if (f.text_colour() != idle_colour) {
            f.set_cursor(0);
            f.set_text_colour(idle_colour);
        }
        // "None" is only painted on the window; the field's text stays empty. Field positions
        // count from the screen, so the window's are taken off: with the window at 7, 8, a field
        // at column 30, row 13 is written at column 23, row 4.
        if (f.is_visible() && f.length() == 0) {
            window_.write(f.column() + 1 - (window_.x() + 1), f.row() - (window_.y() + 1),
                          "@1F@None@$$@");
        }
    }
    show_focused_field(field(focus_));
}

KeyCode SystemVariablesPanel::handle_key(KeyCode key) {
    switch (key) {
        case key::tab:
        case key::enter:
        case key::down:
            focus_ = (focus_ + 1) % field_count;
            refresh();
            return 0;
        case key::shift_tab:
        case key::up:
            // Adding field_count first keeps the remainder from going negative: from 0, (0 + 3 -
            // 1) % 3 gives 2, the last field.
            focus_ = (focus_ + field_count - 1) % field_count;
            refresh();
            return 0;
        case key::esc:
        case key::f10:
            return key::esc;
        default: {
            EditField& f = field(focus_);
            f.handle_key(key);
            f.draw();
            if (focus_ == node_main_focus) update_derived();
            return 0;
        }
    }
}

}  // namespace zelmora
