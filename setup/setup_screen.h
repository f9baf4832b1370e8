#pragma once
// The setup program's main screen: a full-screen editor of the settings.
//
// Twelve fields and five buttons form one focus ring; a small red hint box
// under the focused field says what its special keys do. The System
// Variables panel, the test screen, the template viewer and the help viewer
// all open from here. The entry routine draws the screen and then hands it
// one key at a time until it answers Enter (the changes saved) or Esc (the
// changes abandoned).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "config/setting_table.h"
#include "setup/edit_field.h"
#include "setup/system_variables_panel.h"
#include "setup/text_viewer.h"
#include "ui/keyboard.h"
#include "ui/shadow_button.h"
#include "ui/window.h"

namespace zelmora {

class Settings;

class SetupScreen {
  public:
    // Builds every part over the settings; shows nothing.
    explicit SetupScreen(Settings& settings);
    SetupScreen(const SetupScreen&) = delete;
    SetupScreen& operator=(const SetupScreen&) = delete;
    ~SetupScreen();

    // The first display; nothing when the screen is already shown.
    void draw();
    // 13 once the sysop confirmed "Save changes and exit" and the settings
    // were saved, 27 once he confirmed "Abandon changes and exit"; otherwise
    // 0, or a key an open viewer did not use. A configuration file that
    // cannot be written is reported, and the screen stays.
    KeyCode handle_key(KeyCode key);
    // Closes the System Variables panel, then hides everything else.
    void hide();

    // The places in the focus ring.
    static constexpr int pay_level_field = 0;
    static constexpr int days_warning_field = 1;
    static constexpr int language_field = 2;
    static constexpr int first_template_field = 3;  // to message_field
    static constexpr int message_field = 9;
    static constexpr int conference_field = 10;
    static constexpr int attachment_field = 11;
    static constexpr int field_count = 12;
    static constexpr int help_button = 12;
    static constexpr int test_button = 13;
    static constexpr int system_button = 14;
    static constexpr int ok_button = 15;
    static constexpr int cancel_button = 16;
    static constexpr int focus_stops = 17;

    // What the panel and the test screen work with.
    Settings& settings() { return settings_; }
    EditField& field(int index) { return *ring_[static_cast<std::size_t>(index)]; }
    EditField& bbs_name_field() { return field_of(SettingId::bbs_name); }
    EditField& sysop_name_field() { return field_of(SettingId::sysop_name); }
    EditField& node_main_field() { return field_of(SettingId::node_main); }
    // The buttons from 0 (Help) to 4 (Cancel).
    ShadowButton& button(int index) { return *buttons_[static_cast<std::size_t>(index)]; }
    static constexpr int button_count = 5;
    SystemVariablesPanel& panel() { return *panel_; }
    Window& main_window() { return main_window_; }
    int focus() const { return focus_; }

  private:
    // What is open over the main screen (bits of sub_mode_).
    enum SubMode : std::uint16_t {
        panel_open = 1,
        template_open = 2,
        help_open = 4,
    };

    KeyCode handle_main_key(KeyCode key);
    KeyCode press_button(int old_focus);
    KeyCode ask_exit(int old_focus);
    void move_focus(int to);
    void focus_next();
    void focus_previous();
    void refresh_focus();
    void show_mail_companions();
    void update_hint();
    void write_relationship();
    void write_placeholder(int index, std::uint8_t colour);
    void open_help(bool from_top);
    KeyCode pass_to_viewer(TextViewer& viewer, SubMode bit, KeyCode key);
    void run_test(int old_focus);
    // The fields into the settings, then the configuration file written;
    // false when it could not be written.
    bool save();
    void report_unsaved();
    EditField& field_of(SettingId id) { return *setting_fields_[index_of(id)]; }
    const EditField& field_of(SettingId id) const { return *setting_fields_[index_of(id)]; }
    bool message_empty() const { return field_of(SettingId::message).length() == 0; }
    bool focus_on_field() const { return focus_ < field_count; }
    static bool is_template(int index) {
        return index >= first_template_field && index <= message_field;
    }

    Settings& settings_;
    TextViewer template_viewer_;
    HelpViewer help_viewer_;
    std::string help_file_;
    Window main_window_;
    Window hint_box_;
    std::array<std::unique_ptr<ShadowButton>, button_count> buttons_;

    // The field of every setting, in the slot of its id; the ring holds
    // those of the main screen in focus order.
    std::array<std::unique_ptr<EditField>, setting_count> setting_fields_;
    std::array<EditField*, field_count> ring_{};

    std::unique_ptr<SystemVariablesPanel> panel_;
    int focus_ = 0;
    std::uint16_t sub_mode_ = 0;
    // The hint the box shows, so that a changed hint is written again.
    std::string hint_;
};

}  // namespace zelmora
