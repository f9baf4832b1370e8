/*
 * Adjusts one preview entry to what the journal records for its user. A late reminder is added
 * first, and only then are actions already done taken away, so the added e-mail passes the same
 * tests as a planned one. Each change also appends its cause to the entry's reason.
 */
#include "run/preview_journal.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "run/date_text.h"
#include "run/missed_nights.h"

namespace zelmora {

namespace {

// The journal keeps a bulletin under the run's path; the preview shows the
// file's name as the display directory has it.
bool names_file(const DoneAction& done, const std::string& file) {
    // Only the journal's side is put in upper case, so the file name passed in must be in upper
    // case already. A target without a separator is compared whole.
    if (done.key.kind != ActionKind::bulletin) return false;
    const std::size_t sep = platform::last_separator(done.key.target);
    const std::string name =
        sep == std::string::npos ? done.key.target : done.key.target.substr(sep + 1);
    return platform::upper_ascii(name) == file;
}

}  // namespace

void apply_journal(PreviewEntry& entry, const PreviewSetup& setup, const PreviewJournal& view) {
    if (setup.fake_run) return;
    const std::uint32_t record = entry.user.record;

    // A reminder whose day fell on a missed night goes out now, once; a
    // first run reminds everyone in the window anyway.
    if (!entry.email && !view.day_done && !setup.rules.first_run && view.missed > 0 &&
        setup.message_template && setup.language <= 1) {
        const std::optional<CalendarDate> due = missed_reminder_day(
            entry.user.classification, setup.rules.days_warning, view.day, view.missed);
        // Looks for an e-mail from the due day up to yesterday: due on day 17 and previewed on day
        // 20, it searches 17 to 19. One sent today is found by the done list below.
        if (due &&
            !view.journal.mailed_between(record, due->day_number(), view.day.day_number() - 1)) {
            entry.email = true;
            entry.reason +=
                "; reminder due on " + iso_date(*due) + ", a night the board was not run";
        }
    }

    const std::vector<DoneAction> done = view.journal.done_for(view.day, record);
    if (entry.email) {
        const bool mailed = std::any_of(done.begin(), done.end(), [](const DoneAction& d) {
            return d.key.kind == ActionKind::mail;
        });
        // When both hold, the reason given is the user's own e-mail, not the completed run.
        if (mailed || view.day_done) {
            entry.email = false;
            entry.reason += mailed ? "; already e-mailed today" : "; today's run already completed";
        }
    }

    if (entry.bulletin_files.empty()) return;
    std::vector<std::string> left;
    for (const std::string& file : entry.bulletin_files) {
        const bool written = std::any_of(
            done.begin(), done.end(), [&file](const DoneAction& d) { return names_file(d, file); });
        // A completed day drops every file, even one the journal does not list as written.
        if (!written && !view.day_done) left.push_back(file);
    }
    // Nothing was dropped, so the reason and the flags stay as they are.
    if (left.size() == entry.bulletin_files.size()) return;
    entry.reason += left.empty() ? "; bulletin already written today"
                                 : "; some bulletin files already written today";
    entry.bulletin_files = left;
    // The bulletin flags are cleared only once no file is left; with one of three files still to
    // write, the entry keeps them and counts as a bulletin.
    if (left.empty()) {
        entry.logon_bulletin = false;
        entry.expired_bulletin = false;
    }
}

}  // namespace zelmora
