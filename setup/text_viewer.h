#pragma once
// A read-only, line-scrolling view of a text file over the screen.
//
// The file is never held in memory: opening it notes where each line starts
// (and the colour in force there), and drawing reads just the lines on the
// page. A line longer than 1023 characters counts as several lines. Lines
// may carry colour markup; a colour a line leaves in force goes on into the
// lines after it, as on a BBS terminal, and a line shows the same colours
// however the sysop scrolled to it.
//
// A file that cannot be read shows an empty document with one line saying
// why.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "setup/scroll_state.h"
#include "ui/window.h"
#include "zelmora/version.h"

namespace zelmora {

class TextViewer {
  public:
    // Pages of height - 2 rows of width - 2 characters, the size of the inside
    // of a framed window of width by height cells. The text window starts as
    // the whole screen.
    TextViewer(int width, int height);

    // Closes any open file, then opens `name` (a DOS or host path), notes its
    // lines and draws. The top line stays where it was.
    void open_file(std::string_view name);
    // Closes the file and forgets its lines; hides the viewer.
    void close_file();
    virtual void draw();
    virtual void hide();
    // Home, End, Up, Down, Page Up and Page Down scroll (result 0); any
    // other key is answered unused. Draws after every key.
    int handle_key(int key);
    void set_text_colour(std::uint8_t a);
    void set_frame_colour(std::uint8_t a);

    virtual ~TextViewer();

    // Back to the first line, the page not redrawn.
    void go_top() { scroll_.go_top(); }
    std::uint32_t top() const { return scroll_.top(); }
    std::uint32_t line_count() const { return scroll_.line_count(); }
    bool is_visible() const { return window_.is_visible(); }
    bool is_open() const { return file_.is_open(); }
    // Why the last open failed; empty when it did not.
    const std::string& problem() const { return problem_; }
    Window& window() { return window_; }

  private:
    void index_lines();
    // The attribute in force after a line written from `start`.
    std::uint8_t colour_after(std::string_view line, std::uint8_t start) const;

    Window window_;
    ScrollState scroll_;
    // Characters shown of each line.
    int width_;
    platform::TextFile file_;
    // Where each line starts on disk and the colour in force there.
    std::vector<std::uint32_t> line_starts_;
    std::vector<std::uint8_t> line_colours_;
    // The window's own text colour, which the first line starts in.
    std::uint8_t base_colour_;
    std::string name_;
    std::string problem_;
};

// The viewer of the help file: a TextViewer under a title band.
class HelpViewer : public TextViewer {
  public:
    HelpViewer(int column, int row, int width, int height);

    void draw() override;
    void hide() override;

    ~HelpViewer() override;

  private:
    Window band_;
};

// What the band above the help shows.
inline constexpr std::string_view help_title = "Zelmora v" ZELMORA_VERSION " - Online Help";

}  // namespace zelmora
