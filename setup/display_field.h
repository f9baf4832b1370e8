#pragma once
// A field that only shows a text the program gives it: the System Variables
// panel's derived directories. The sysop never focuses it, so drawing it
// leaves the text cursor where the sysop is typing.

#include "setup/edit_field.h"

namespace zelmora {

class DisplayField : public EditField {
  public:
    DisplayField(int column, int row, int capacity, int width);

    // Draws as an EditField, then puts the screen cursor back where it was
    // and shows it.
    void draw() override;
    // As an EditField, and the view follows the cursor at once, shown or not,
    // so that Home and then End always end with the end of the text in view.
    int handle_key(int key) override;
};

}  // namespace zelmora
