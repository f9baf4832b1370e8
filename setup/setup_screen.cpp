#include "setup/setup_screen.h"

#include <string_view>

#include "config/settings.h"
#include "platform/cursor.h"
#include "platform/file_system.h"
#include "setup/setup_look.h"
#include "setup/test_screen.h"
#include "ui/colour_scheme.h"
#include "ui/message_box.h"
#include "zelmora/version.h"

namespace zelmora {

namespace {

constexpr std::string_view help_file_name = "ZELMORA.HLP";
constexpr std::string_view title = "Zelmora v" ZELMORA_VERSION " - Setup Program";
constexpr std::string_view title_notice = "Tab moves between the fields  -  F1 shows the help";

// Every text field here is a line of the configuration file, so a host
// path (or a name) of any sensible length may be typed; a record field of
// the BBS that takes one cuts it to its own width there. A longer value
// read from the file is held whole in its field.
constexpr int path_width = setting(SettingId::message).field.width;
constexpr int message_width_with_conference = 37;

// The ring's places that the screen's own rules name.
static_assert(setting(SettingId::pay_level).field.focus == SetupScreen::pay_level_field);
static_assert(setting(SettingId::days_warning).field.focus == SetupScreen::days_warning_field);
static_assert(setting(SettingId::language).field.focus == SetupScreen::language_field);
static_assert(setting(SettingId::logon_ansi).field.focus == SetupScreen::first_template_field);
static_assert(setting(SettingId::message).field.focus == SetupScreen::message_field);
static_assert(setting(SettingId::conference).field.focus == SetupScreen::conference_field);
static_assert(setting(SettingId::attachment).field.focus == SetupScreen::attachment_field);

constexpr std::uint8_t idle_colour = idle_field_colour;
constexpr std::uint8_t focus_colour = focus_field_colour;
constexpr std::uint8_t hint_text_colour = 0x4E;
constexpr std::uint8_t hint_frame_colour = 0x4F;
constexpr std::uint8_t viewer_text_colour = 0x07;
constexpr std::uint8_t viewer_frame_colour = 0x0F;

constexpr int flash_ms = 200;
constexpr int exit_question_seconds = 10;
constexpr int save_error_seconds = 10;

// The F2 default file of each template field, from index 3 on.
constexpr std::string_view default_files[] = {
    "EXPIRING.ANS", "EXPIRING.BBS", "EXPIRING.RIP", "EXPIRED.ANS",
    "EXPIRED.BBS",  "EXPIRED.RIP",  "EXPIRING.MSG",
};

// Labels and their places in the main window (column, row).
struct LabelPlace {
    const char* format;
    const char* text;
    int column;
    int row;
};
constexpr LabelPlace labels[] = {
    {"%16s:", "Pay Level", 1, 5},      {"%s:", "Days Warning", 37, 5},
    {"%s:", "Language", 56, 5},        {"%16s:", "Logon (Ansi)", 1, 7},
    {"%16s:", "Logon (@-Code)", 1, 8}, {"%16s:", "Logon (RIP)", 1, 9},
    {"%16s:", "Expiry (Ansi)", 1, 11}, {"%16s:", "Expiry (@-Code)", 1, 12},
    {"%16s:", "Expiry (RIP)", 1, 13},  {"%16s:", "E-Mail Message", 1, 15},
    {"%s:", "Conf", 59, 15},
};
constexpr int attachment_label_row = 16;

// The button captions and their anchors; the OK button's check mark is the
// code page 437 character FBh.
struct ButtonPlace {
    const char* caption;
    int column;
};
constexpr int button_row = 20;
constexpr ButtonPlace button_places[] = {
    {"@$4@F1@$$@ = ~Help", 7},    {"  ~Test  ", 20},         {"~System@$4@/@$$@Options", 32},
    {"@$2@\xFB@$$@   ~OK  ", 50}, {"@$4@X@$$@ ~Cancel", 62},
};

// The field a setting is edited in, where the table places it.
std::unique_ptr<EditField> make_field(const SettingDescriptor& d) {
    const SettingField& f = d.field;
    switch (d.kind) {
        case SettingKind::number:
        case SettingKind::pay_level: {
            auto number = std::make_unique<IntegerField>(f.column, f.row);
            number->resize(f.capacity);
            number->set_width(f.width);
            return number;
        }
        case SettingKind::path:
            return std::make_unique<PathField>(f.column, f.row, f.capacity, f.width);
        case SettingKind::name:
            break;
    }
    return std::make_unique<ValueField>(f.column, f.row, f.capacity, f.width);
}

// A colour code that draws `text` in `colour` and then returns to the
// window's own colour.
std::string in_colour(std::uint8_t colour, std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "@";
    out += digits[colour >> 4];
    out += digits[colour & 0x0F];
    out += '@';
    out += text;
    out += "@$$@";
    return out;
}

}  // namespace

SetupScreen::SetupScreen(Settings& settings)
    : settings_(settings),
      template_viewer_(80, 25),
      help_viewer_(1, 1, 80, 25),
      help_file_(settings.home_dir() + std::string(help_file_name)),
      main_window_(3, 2, 74, 22),
      hint_box_(1, 1, 50, 3) {
    template_viewer_.set_text_colour(viewer_text_colour);
    template_viewer_.set_frame_colour(viewer_frame_colour);

    hint_box_.set_frame(single_line_frame);
    hint_box_.set_text_attr(hint_text_colour);
    hint_box_.set_face_attr(hint_frame_colour);
    hint_box_.set_frame_attr(hint_frame_colour);

    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = std::make_unique<ShadowButton>(button_places[i].column, button_row,
                                                     button_places[i].caption);
    }

    // A value longer than its field is held whole in it, so End reaches its
    // end and saving an untouched field writes the value as it was.
    for (const SettingDescriptor& d : setting_table) {
        std::unique_ptr<EditField>& f = setting_fields_[index_of(d.id)];
        f = make_field(d);
        if (d.field.focus) ring_[static_cast<std::size_t>(*d.field.focus)] = f.get();
        f->set_text(settings.field_text(d.id));
    }

    focus_ = 0;
    sub_mode_ = 0;
    panel_ = std::make_unique<SystemVariablesPanel>(*this);
}

SetupScreen::~SetupScreen() = default;

void SetupScreen::draw() {
    if (main_window_.is_visible()) return;
    main_window_.show();

    // Centred as the band's width halved, less half the text, less one.
    const auto centred = [](std::string_view text) {
        return 74 / 2 - static_cast<int>(text.size()) / 2 - 1;
    };
    draw_title_band(3, 2, 74, 4,
                    {{centred(title), 1, title}, {centred(title_notice), 2, title_notice}});

    write_relationship();
    for (const LabelPlace& label : labels)
        main_window_.write_format(label.column, label.row, label.format, label.text);

    for (auto& button : buttons_)
        button->show();
    for (int i = 0; i <= message_field; ++i)
        field(i).draw();

    refresh_focus();
}

void SetupScreen::hide() {
    panel_->close();
    hint_box_.hide();
    for (auto& button : buttons_)
        button->hide();
    // In the reverse order of showing, so that each puts back what it found.
    field_of(SettingId::bbs_name).hide();
    field_of(SettingId::sysop_name).hide();
    field_of(SettingId::node_main).hide();
    for (int i = field_count - 1; i >= 0; --i)
        field(i).hide();
    help_viewer_.hide();
    template_viewer_.hide();
    main_window_.hide();
}

void SetupScreen::write_relationship() {
    const std::uint8_t kept = main_window_.text_attr();
    main_window_.set_text_attr(idle_colour);
    main_window_.write_format(25, 5, "%-9s",
                              settings_.pay_level_or_higher() ? "and above" : "only");
    main_window_.set_text_attr(kept);
}

// "0" or "None" over the fill cells of an empty field, from its first text
// cell; the field's next drawing puts its own cells back.
void SetupScreen::write_placeholder(int index, std::uint8_t colour) {
    const bool number = index <= language_field || index == conference_field;
    EditField& f = field(index);
    main_window_.write(f.column() + 1 - (main_window_.x() + 1), f.row() - (main_window_.y() + 1),
                       in_colour(colour, number ? "0" : "None"));
}

// The conference and attachment fields only mean something with an e-mail
// template: they come and go with it, and the template field takes the
// conference field's room while it is gone.
void SetupScreen::show_mail_companions() {
    EditField& message = field_of(SettingId::message);
    EditField& conference = field_of(SettingId::conference);
    EditField& attachment = field_of(SettingId::attachment);
    if (message_empty()) {
        if (conference.is_visible()) {
            conference.hide();
            message.set_width(path_width);
        }
        if (attachment.is_visible()) {
            attachment.hide();
            main_window_.write_format(1, attachment_label_row, "%17s", " ");
        }
    } else {
        if (!conference.is_visible()) {
            message.set_width(message_width_with_conference);
            conference.draw();
        }
        if (!attachment.is_visible()) {
            main_window_.write_format(1, attachment_label_row, "%16s:", "Attachment");
            attachment.draw();
        }
    }
}

void SetupScreen::refresh_focus() {
    hint_box_.hide();
    platform::hide_cursor();

    show_mail_companions();
    for (int i = 0; i < field_count; ++i) {
        if (i == focus_) continue;
        EditField& f = field(i);
        if (!f.is_visible()) continue;
        f.set_cursor(0);
        f.set_text_colour(idle_colour);
        f.draw();
        if (f.length() == 0) write_placeholder(i, idle_colour);
    }
    if (focus_on_field()) show_focused_field(field(focus_));

    for (int i = 0; i < button_count; ++i)
        button(i).set_focused(help_button + i == focus_);
    update_hint();
}

void SetupScreen::update_hint() {
    std::string hint;
    if (focus_ == pay_level_field) {
        hint = "Hit <SPACE> to toggle security relationship";
    } else if (is_template(focus_)) {
        // The name exactly as it stands in the field decides.
        const std::string_view name = field(focus_).buffer();
        if (name.empty())
            hint = "Hit <F2> to insert default";
        else if (const auto status = platform::file_status(name);
                 status && status->kind == platform::FileKind::regular)
            hint = "Hit <ALT+V> to view";
    }
    if (hint.empty()) {
        hint_box_.hide();
        hint_.clear();
        return;
    }

    const EditField& f = field(focus_);
    const int column = f.column() + 1;
    const int row = focus_ == message_field ? f.row() - 4 : f.row() + 1;
    const int width = static_cast<int>(hint.size()) + 10;
    if (hint_box_.x() + 1 != column || hint_box_.y() + 1 != row || hint_box_.width() != width ||
        hint != hint_) {
        hint_box_.hide();
        hint_box_.set_bounds(column, row, width, 3);
    }
    if (!hint_box_.is_visible()) {
        hint_box_.show();
        hint_box_.write_format(2, 1, "@$F@HINT:@$$@ %s", hint.c_str());
        hint_ = hint;
    }
}

void SetupScreen::move_focus(int to) {
    focus_ = to;
    refresh_focus();
}

void SetupScreen::focus_next() {
    int to = (focus_ + 1) % focus_stops;
    if (to == conference_field && message_empty()) to = help_button;
    move_focus(to);
}

void SetupScreen::focus_previous() {
    int to = (focus_ + focus_stops - 1) % focus_stops;
    if (to == attachment_field && message_empty()) to = message_field;
    move_focus(to);
}

void SetupScreen::open_help(bool from_top) {
    platform::hide_cursor();
    help_viewer_.open_file(help_file_);
    if (from_top) {
        help_viewer_.go_top();
        help_viewer_.draw();
    }
    sub_mode_ |= help_open;
}

KeyCode SetupScreen::pass_to_viewer(TextViewer& viewer, SubMode bit, KeyCode key) {
    const auto answer = static_cast<KeyCode>(viewer.handle_key(key));
    if (answer != key::esc && answer != key::enter) return answer;
    viewer.hide();
    viewer.close_file();
    sub_mode_ &= static_cast<std::uint16_t>(~bit);
    // The cursor belongs to a field again, unless the other viewer still
    // covers the screen.
    if ((sub_mode_ & template_open) == 0 && (focus_on_field() || (sub_mode_ & panel_open) != 0))
        platform::show_cursor();
    return 0;
}

KeyCode SetupScreen::handle_key(KeyCode key) {
    if (sub_mode_ & help_open) return pass_to_viewer(help_viewer_, help_open, key);
    if (key == key::f1) {
        if (sub_mode_ == 0) button(0).flash(flash_ms);
        open_help(true);
        return 0;
    }
    if (sub_mode_ & template_open) return pass_to_viewer(template_viewer_, template_open, key);
    if (sub_mode_ & panel_open) {
        const KeyCode answer = panel_->handle_key(key);
        if (answer != key::esc) return answer;
        panel_->close();
        sub_mode_ &= static_cast<std::uint16_t>(~panel_open);
        refresh_focus();
        return 0;
    }

    const KeyCode answer = handle_main_key(key);
    if (answer == key::enter || answer == key::esc) return answer;
    if (is_template(focus_) && field(focus_).length() == 0) write_placeholder(focus_, focus_colour);
    if (sub_mode_ == 0) update_hint();
    return 0;
}

KeyCode SetupScreen::handle_main_key(KeyCode key) {
    const int old_focus = focus_;
    const auto to_field = [&] {
        if (!focus_on_field()) return;
        field(focus_).handle_key(key);
        field(focus_).draw();
    };

    switch (key) {
        case key::esc:
        case key::alt('C'):
            move_focus(cancel_button);
            return press_button(old_focus);
        case key::ctrl_enter:
        case key::alt('O'):
        case key::alt('X'):
        case key::f10:
            move_focus(ok_button);
            return press_button(old_focus);
        case key::alt('S'):
            move_focus(system_button);
            return press_button(old_focus);
        case key::alt('T'):
            move_focus(test_button);
            return press_button(old_focus);
        case key::enter:
            if (!focus_on_field()) return press_button(old_focus);
            focus_next();
            return 0;
        case key::tab:
        case key::down:
            focus_next();
            return 0;
        case key::shift_tab:
        case key::up:
            focus_previous();
            return 0;
        case key::left:
            if (focus_on_field())
                to_field();
            else
                focus_previous();
            return 0;
        case key::right:
            if (focus_on_field())
                to_field();
            else
                move_focus((focus_ + 1) % focus_stops);
            return 0;
        case ' ':
        case '+':
            if (focus_ == pay_level_field) {
                settings_.set_pay_level_or_higher(!settings_.pay_level_or_higher());
                write_relationship();
            } else {
                to_field();
            }
            return 0;
        case key::alt('V'):
            if (is_template(focus_) && field(focus_).length() > 0 &&
                platform::path_exists(field(focus_).buffer())) {
                platform::hide_cursor();
                template_viewer_.open_file(field(focus_).buffer());
                sub_mode_ |= template_open;
            }
            return 0;
        case key::f2:
            if (is_template(focus_) && field(focus_).length() == 0) {
                EditField& f = field(focus_);
                f.set_text(settings_.home_dir() +
                           std::string(default_files[focus_ - first_template_field]));
                f.draw();
            }
            return 0;
        default:
            to_field();
            return 0;
    }
}

KeyCode SetupScreen::press_button(int old_focus) {
    button(focus_ - help_button).flash(flash_ms);
    switch (focus_) {
        case help_button:
            open_help(false);
            return 0;
        case test_button:
            run_test(old_focus);
            return 0;
        case system_button:
            sub_mode_ |= panel_open;
            panel_->open();
            return 0;
        default:
            return ask_exit(old_focus);
    }
}

void SetupScreen::run_test(int old_focus) {
    platform::hide_cursor();
    {
        TestScreen test(*this);
        test.run();
    }
    move_focus(old_focus);
}

KeyCode SetupScreen::ask_exit(int old_focus) {
    const bool saving = focus_ == ok_button;
    refresh_focus();
    MessageBox box;
    box.set_title("%s", saving ? "Save changes and exit" : "Abandon changes and exit");
    box.set_message("%s", "Are you sure?");
    if (box.ask(exit_question_seconds) == 1) {
        if (!saving) return key::esc;
        if (save()) return key::enter;
        // Leaving now would lose every edit while saying it was saved: the
        // sysop is told, and stays on the screen to try again or cancel.
        report_unsaved();
    }
    move_focus(old_focus);
    return 0;
}

void SetupScreen::report_unsaved() {
    MessageBox box;
    box.set_frame(block_frame);
    box.set_title("%s", "Zelmora - Error");
    box.set_message("Unable to save: %s", settings_.ini().path().c_str());
    platform::hide_cursor();
    box.show();
    wait_key_timeout(save_error_seconds);
    box.hide();
}

bool SetupScreen::save() {
    // A number is read from the field as it stands; a text loses its
    // trailing blanks.
    for (const SettingDescriptor& d : setting_table) {
        EditField& f = field_of(d.id);
        settings_.store(
            d.id, is_number(d.kind) ? std::string(f.buffer()) : std::string(f.trimmed_text()));
    }
    // A file that cannot be written is left on the disk as it was.
    return settings_.ini().save();
}

}  // namespace zelmora
