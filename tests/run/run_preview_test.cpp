// What the preview says a run would do for one user, and why, in the cases
// the boards of the whole-program tests do not reach: an exact pay level, a
// warning on the day after the expiry, missing templates.
#include "run/run_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bbs/user_record.h"

namespace zelmora {
namespace {

// The fields the classification reads, at their USERS.DAT offsets.
UserRecord record_of(int level, const std::string& expiry, const std::string& last_call) {
    UserRecord user;
    const std::string name = "ANN ABLE";
    std::memcpy(user.bytes.data() + 0, name.data(), name.size());
    std::memcpy(user.bytes.data() + 382, expiry.data(), expiry.size());
    std::memcpy(user.bytes.data() + 391, last_call.data(), last_call.size());
    user.bytes[408] = static_cast<std::uint8_t>(level & 0xFF);
    user.bytes[409] = static_cast<std::uint8_t>((level >> 8) & 0xFF);
    return user;
}

// Pay level 30 and above, 15 days' warning, on 15 June 1996, with every
// template but the ones a case takes away.
PreviewSetup setup_on_15_june() {
    PreviewSetup setup;
    setup.rules.pay_level = 30;
    setup.rules.and_above = true;
    setup.rules.days_warning = 15;
    setup.rules.today_day_number = CalendarDate(6, 15, 1996).day_number();
    setup.message_template = true;
    setup.logon_extensions = {"ANS", "BBS"};
    setup.expired_extensions = {"RIP"};
    return setup;
}

TEST(RunPreview, SaysWhatARunWouldDoAndWhy) {
    struct Case {
        const char* what;
        void (*change)(PreviewSetup&);
        int level;
        const char* expiry;
        const char* last_call;
        const char* action;
        const char* reason;
        const char* files;
    };
    const Case cases[] = {
        {"above an exact pay level", [](PreviewSetup& s) { s.rules.and_above = false; }, 40,
         "06-30-96", "06-14-96", "none",
         "above the pay level, and only the pay level itself is paid", ""},
        {"below an exact pay level", [](PreviewSetup& s) { s.rules.and_above = false; }, 20,
         "06-30-96", "06-14-96", "none", "below the pay level", ""},
        {"warned on the day after the expiry", [](PreviewSetup& s) { s.rules.days_warning = -1; },
         30, "06-14-96", "06-01-96", "e-mail + logon bulletin",
         "expired yesterday, the day it is reminded", "7.ANS 7.BBS"},
        {"no e-mail template", [](PreviewSetup& s) { s.message_template = false; }, 30, "06-30-96",
         "06-01-96", "logon bulletin", "first day of the warning window; no e-mail template",
         "7.ANS 7.BBS"},
        {"no logon template", [](PreviewSetup& s) { s.logon_extensions.clear(); }, 30, "06-30-96",
         "06-01-96", "e-mail", "first day of the warning window; no bulletin template", ""},
        {"no expired template", [](PreviewSetup& s) { s.expired_extensions.clear(); }, 30,
         "06-14-96", "06-01-96", "none", "expired yesterday; no bulletin template", ""},
        {"a first run", [](PreviewSetup& s) { s.rules.first_run = true; }, 30, "06-20-96",
         "06-01-96", "e-mail + logon bulletin",
         "initial run: everyone in the warning window is reminded", "7.ANS 7.BBS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewSetup setup = setup_on_15_june();
        c.change(setup);
        const PreviewEntry entry =
            preview_user(7, record_of(c.level, c.expiry, c.last_call), setup);
        EXPECT_EQ(action_text(entry), c.action);
        EXPECT_EQ(entry.reason, c.reason);
        std::string files;
        for (const std::string& file : entry.bulletin_files)
            files += (files.empty() ? "" : " ") + file;
        EXPECT_EQ(files, c.files);
    }
}

}  // namespace
}  // namespace zelmora
