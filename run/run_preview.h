#pragma once
// What a run on a given day would do for each user, decided by the same
// classification and actions as the run itself, with nothing written: no
// e-mail, no bulletin, no log. The sysop reads it before the night to learn
// who will be reminded and why.

#include <cstdint>
#include <string>
#include <vector>

#include "run/classified_user.h"
#include "run/run_options.h"
#include "run/subscriber_classification.h"

namespace zelmora {

class Settings;
struct UserRecord;

// What the run would find in force: its rules and which templates it has.
struct PreviewSetup {
    ClassificationRules rules;
    std::int16_t language = 0;
    bool fake_run = false;
    bool message_template = false;  // an e-mail template is configured
    // The variants with a template, in the order ANSI, @-code text, RIP.
    std::vector<std::string> logon_extensions;
    std::vector<std::string> expired_extensions;
};

// The run's setup for the day numbered `day_number`, from the settings and
// the run's options.
PreviewSetup preview_setup(const Settings& settings, const RunOptions& options,
                           std::int32_t day_number);

struct PreviewEntry {
    ClassifiedUser user;
    bool email = false;
    bool logon_bulletin = false;
    bool expired_bulletin = false;
    // The bulletin files the run would append to, as named in the display
    // directory ("3.ANS").
    std::vector<std::string> bulletin_files;
    std::string reason;  // why, in a sysop's words
};

PreviewEntry preview_user(std::uint32_t record, const UserRecord& user, const PreviewSetup& setup);

// "e-mail", "logon bulletin", "expired bulletin", joined by " + ", or "none".
std::string action_text(const PreviewEntry& entry);

}  // namespace zelmora
