/*
 * Installs two callbacks for the lifetime of an object: one shows a wait on the screen once it has
 * lasted long enough, the other clears it. Both hold a reference to the screen, so the screen must
 * outlive the watch.
 */
#include "run/held_record_notice.h"

#include "platform/headless.h"
#include "run/run_screen.h"

namespace zelmora {

std::string held_record_text(const HeldBytes& held, std::chrono::milliseconds waited) {
    // Into screen cells, where every byte is a glyph: nothing in a file
    // name can steer the terminal from there.
    std::string text = "Waiting for " + std::string(held.file);
    if (held.records == 1) {
        text += " record " + std::to_string(held.first_record);
    } else if (held.records > 1) {
        // Three records from 14 on end at 14 + 3 - 1 = 16.
        text += " records " + std::to_string(held.first_record) + " to " +
                std::to_string(held.first_record + held.records - 1);
    }
    text += ": " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) + " s";
    return text;
}

HeldRecordNotice::HeldRecordNotice(RunScreen& screen) {
    if (platform::is_headless()) return;
    HeldBytesWatch watch;
    watch.waiting = [&screen](const HeldBytes& held, std::chrono::milliseconds waited) {
        if (waited >= held_record_notice_delay) screen.show_notice(held_record_text(held, waited));
    };
    watch.ended = [&screen] { screen.clear_notice(); };
    set_held_bytes_watch(std::move(watch));
    installed_ = true;
}

HeldRecordNotice::~HeldRecordNotice() {
    // A headless object installed nothing, so it leaves the current watch alone.
    if (installed_) set_held_bytes_watch({});
}

}  // namespace zelmora
