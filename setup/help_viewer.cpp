#include "setup/text_viewer.h"

namespace zelmora {

namespace {
// Full blocks at the sides, no top line (the band above closes it), half
// blocks along the bottom.
constexpr FrameChars help_frame = {0xDB, 0x20, 0xDB, 0xDB, 0x20, 0xDB, 0xDB, 0xDC, 0xDB};
constexpr std::string_view help_notice =
    "Arrows, PgUp, PgDn, Home and End scroll - Esc or Enter returns";
}  // namespace

HelpViewer::HelpViewer(int column, int row, int width, int height)
    : TextViewer(width, height - 4), band_(column, row, width, 4) {
    // One row higher than the page: the band's bottom row is the text
    // window's top row.
    window().set_bounds(column, row + 3, width, height - 3);
    window().set_frame(help_frame);
    band_.remove_style(0xFF);
    band_.add_style(SaveUnder);
    band_.set_text_attr(0x4E);
    band_.set_frame_attr(0x4F);
}

HelpViewer::~HelpViewer() {
    HelpViewer::hide();
}

void HelpViewer::draw() {
    TextViewer::draw();
    if (band_.is_visible()) return;
    band_.show();
    const int middle = band_.width() / 2;
    band_.write(middle - static_cast<int>(help_title.size()) / 2, 1, help_title);
    band_.write(middle - static_cast<int>(help_notice.size()) / 2, 2, help_notice);
}

void HelpViewer::hide() {
    band_.hide();
    TextViewer::hide();
}

}  // namespace zelmora
