#pragma once
// One user record as the run saw it: the fields it read, what the
// classification made of them and what the run decided to do. The run screen,
// the reminder, the bulletins and the transaction log all work from this one
// value, so none of them reads the record again or can disagree with another.

#include <cstdint>
#include <string>

#include "bbs/user_record.h"
#include "run/subscriber_classification.h"

namespace zelmora {

// What the run does for a subscriber, decided from the classification.
struct RunActions {
    bool remind = false;             // an e-mail reminder
    bool logon_bulletins = false;    // the Logon bulletin variants
    bool expired_bulletins = false;  // the Expired bulletin variants
};

struct ClassifiedUser {
    std::uint32_t record = 0;  // 1-based record number in the user file
    std::string name;
    std::int16_t security_level = 0;
    std::string expiry_text;     // as stored, empty when it never expires
    std::string last_call_text;  // as stored
    SubscriberClassification classification;
    RunActions actions;
};

// The actions for a classification: a warned subscriber gets the Logon
// bulletins, and the reminder on the first day of the window (or every day
// in a first run); one whose subscription ended yesterday gets the Expired
// bulletins.
RunActions actions_for(const SubscriberClassification& classification,
                       const ClassificationRules& rules);

// Classifies record `record`, read as `user`, under the rules.
ClassifiedUser classify_user(std::uint32_t record, const UserRecord& user,
                             const ClassificationRules& rules);

}  // namespace zelmora
