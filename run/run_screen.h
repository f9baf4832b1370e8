#pragma once
// The run screen: a full-screen window that lists each subscriber once
// classified and keeps the five status counters at its foot, so that the
// sysop (or anyone passing the BBS machine) sees what the run is doing.
//
// Headless nobody can see it, so it is never shown: then nothing is drawn
// and the list never scrolls, and a run pays nothing for its screen. At a
// terminal the list changes for every user, hundreds of times between two
// frames, so a line is only kept when it is listed and drawn when the cells
// are next looked at (platform::set_pending_paint): the screen is the same
// at every moment anyone looks.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "run/calendar_date.h"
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
    // A row lists one subscriber: the run calls advance() after each.
    void advance();

    // Hides the window, putting back the screen under it.
    void remove();

    // A line of text set into the bottom frame row, over the frame, for as
    // long as the run stands still (a record a node holds); a second call
    // replaces the first. clear_notice() puts the frame back as it was.
    void show_notice(std::string_view text);
    void clear_notice();

  private:
    static constexpr int list_rows = 13;
    // A subscriber's line as the list shows it.
    struct ListLine {
        std::uint32_t record = 0;
        std::array<char, 25> name{};
        std::uint8_t name_length = 0;
        std::int16_t security_level = 0;
        SubscriberStatus status = SubscriberStatus::other;
        std::int16_t days_left = 0;
        CalendarDate expiry_date;
        CalendarDate last_call_date;
    };

    void draw_counter(SubscriberStatus status, long value);
    void draw_line(int row, const ListLine& line);
    // The list's slot of a list row; rows scroll by turning the ring.
    std::optional<ListLine>& slot(int list_row) {
        return slots_[static_cast<std::size_t>((first_slot_ + list_row) % list_rows)];
    }
    // Draws what changed since the last time: the painter of set_pending_paint.
    void paint();
    static void paint_list(void* screen);
    void paint_later();

    Window window_{3, 2, 74, 22};
    int list_row_ = 0;
    ScreenSnapshot under_notice_;
    // What the list shows, row by row from the ring's first slot; an empty
    // slot is a blank row.
    std::array<std::optional<ListLine>, list_rows> slots_;
    int first_slot_ = 0;
    std::bitset<list_rows> changed_rows_;
    std::array<long, subscriber_status_count> counter_values_{};
    std::bitset<subscriber_status_count> changed_counters_;
};

}  // namespace zelmora
