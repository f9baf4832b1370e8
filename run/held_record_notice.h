#pragma once
// While the run waits for a record that a node holds, the run screen says
// which file, which record and for how long ("Waiting for USERS.DAT record
// 14: 3 s"), in its bottom frame row; when the wait ends the frame is as it
// was. A node holds a record for milliseconds as a rule, so a wait is shown
// only once it has lasted a second: the many short ones never flash.
// Headless nothing is shown, and nothing printed either: a wait is not a
// fault, and cron would mail every one.

#include <chrono>
#include <string>

#include "bbs/shared_file.h"

namespace zelmora {

class RunScreen;

// How long a wait goes unshown.
inline constexpr std::chrono::milliseconds held_record_notice_delay{1000};

// The notice's text for bytes held so long.
std::string held_record_text(const HeldBytes& held, std::chrono::milliseconds waited);

// Shows the waits of the record accesses on the screen for its lifetime
// (unless headless).
class HeldRecordNotice {
  public:
    explicit HeldRecordNotice(RunScreen& screen);
    ~HeldRecordNotice();
    HeldRecordNotice(const HeldRecordNotice&) = delete;
    HeldRecordNotice& operator=(const HeldRecordNotice&) = delete;

  private:
    bool installed_ = false;
};

}  // namespace zelmora
