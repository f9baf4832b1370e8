#pragma once
// The run screen: a full-screen window that lists each subscriber once
// classified and keeps the five status counters at its foot, so that the
// sysop (or anyone passing the BBS machine) sees what the run is doing.

#include "run/subscriber_status.h"

namespace zelmora {

class RenewalRun;

// Shows the run window with its header box, column heads, counters and
// rules; does nothing when the window is already showing.
void draw_run_screen(RenewalRun& run);

// The current subscriber's line on the list row, then its status counter
// (incremented by the caller) and status letter.
void draw_subscriber(RenewalRun& run, SubscriberStatus status);

// Moves the list row down, or scrolls the list once the last row is used.
void advance_list(RenewalRun& run);

}  // namespace zelmora
