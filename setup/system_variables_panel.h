#pragma once
// The System Variables panel of the setup program: the BBS name, the sysop
// name and the node main path, with the two BBS directories that follow from
// the path shown live beneath them.
//
// The three editable fields belong to the main screen, which saves them; the
// panel owns its window and the two derived-directory fields, which are for
// display only (the settings work out their own when the path is saved).

#include "setup/display_field.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace zelmora {

class SetupScreen;

class SystemVariablesPanel {
  public:
    // Creates the window and the derived fields (under the node main path
    // field) and works out the derived directories once.
    explicit SystemVariablesPanel(SetupScreen& screen);
    SystemVariablesPanel(const SystemVariablesPanel&) = delete;
    SystemVariablesPanel& operator=(const SystemVariablesPanel&) = delete;
    ~SystemVariablesPanel();

    // Shows the panel over the main screen with the focus on "BBS Name";
    // nothing when it is already shown.
    void open();
    // 27 when the sysop leaves the panel (Esc, F10); else 0.
    KeyCode handle_key(KeyCode key);
    // Hides the panel, putting the main screen back; nothing when it is not
    // shown.
    void close();

    bool is_open() const { return window_.is_visible(); }
    int focus() const { return focus_; }
    const DisplayField& display_dir_field() const { return display_dir_; }
    const DisplayField& mwork_dir_field() const { return mwork_dir_; }

  private:
    EditField& field(int index);
    void update_derived();
    void refresh();

    SetupScreen& screen_;
    Window window_;
    DisplayField display_dir_;
    DisplayField mwork_dir_;
    int focus_ = 0;
};

}  // namespace zelmora
