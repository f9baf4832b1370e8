#pragma once
// The button the program uses: a raised face with half-block edges and a drop
// shadow, pushed into the background while pressed.

#include <string_view>

#include "ui/button.h"
#include "ui/screen_snapshot.h"

namespace zelmora {

class ShadowButton : public Button {
  public:
    // The raised top edge lies on the 1-based row given, the face on the row
    // below from the column given, the bottom edge and shadow below the face.
    ShadowButton(int column, int row, std::string_view label);

    void show() override;
    // Puts back exactly what was under the face, its edges and its shadow.
    void hide() override;
    ~ShadowButton() override;

  private:
    // The three rows around the face that its edges and shadow cover.
    ScreenSnapshot area_;
};

}  // namespace zelmora
