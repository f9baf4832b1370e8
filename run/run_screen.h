#pragma once
// The run screen: a full-screen window that lists each subscriber once
// classified and keeps the five status counters at its foot, so that the
// sysop (or anyone passing the BBS machine) sees what the run is doing.
//
// Headless nobody can see it, so it is never shown: then nothing is drawn
// and the list never scrolls, and a run pays nothing for its screen.

#include <string_view>

#include "run/subscriber_status.h"
#include "ui/screen_snapshot.h"
#include "ui/window.h"

namespace zelmora {

struct ClassifiedUser;

class RunScreen {
  public:
    RunScreen() = default;
    ~RunScreen() { remove(); }
    RunScreen(const RunScreen&) = delete;
    RunScreen& operator=(const RunScreen&) = delete;

    // Shows the window with its header box, column heads, counters and
    // rules; does nothing when it is already showing, or headless.
    void show(const StatusCounters& counters);

    // The subscriber's line on the list row, then its status counter (as
    // counted already) and status letter; nothing while it is not shown.
    void show_subscriber(const ClassifiedUser& user, const StatusCounters& counters);

    // Moves the list row down, or scrolls the list once the last row is used.
    void advance();

    // Hides the window, putting back the screen under it.
    void remove();

    // A line of text set into the bottom frame row, over the frame, for as
    // long as the run stands still (a record a node holds); a second call
    // replaces the first. clear_notice() puts the frame back as it was.
    void show_notice(std::string_view text);
    void clear_notice();

  private:
    void draw_counter(SubscriberStatus status, const StatusCounters& counters);

    Window window_{3, 2, 74, 22};
    int list_row_ = 0;
    ScreenSnapshot under_notice_;
};

}  // namespace zelmora
