#pragma once
// The program's one modal dialog: a centred, framed box with a title bar and
// one line of message, shown until a key, for a while, or as a Yes/No question
// whose time-out gives the safe answer, No.
//
// Headless (no terminal to draw on or type at) each message a box shows is
// also written to standard error as one line, and every wait ends at once.

#include <string>

#include "ui/window.h"

namespace zelmora {

class MessageBox : public Window {
  public:
    MessageBox();
    ~MessageBox() override;

    // Places the box (when not yet visible) and draws title and message.
    void show() override;
    // printf-style. The box shows as much as fits on the screen; the text
    // is kept whole for the line on standard error. A visible box is redrawn.
    void set_title(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void set_message(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Asks Yes/No: true for Yes. Only the wait for the first key is limited
    // to `seconds`; no key by then answers No. A time-out of 0 or less waits
    // for the answer without limit (headless: No).
    bool ask(int seconds);
    // Shows the box until a key is pressed, then hides it.
    void show_and_wait();

    const std::string& title() const { return title_; }
    // Title and message as one line of plain text ("Title: message"), with
    // markup dropped and control characters made harmless.
    std::string report_line() const;
    const std::string& message() const { return message_; }

  private:
    // The box width for the current texts, and the texts cut to fit it.
    int box_width() const;
    // Writes the box's line to standard error when headless, once per text.
    void report_headless();

    std::string title_;
    std::string message_;
    int box_height_ = 6;
    std::string last_report_;
};

}  // namespace zelmora
