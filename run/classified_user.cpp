/*
 * Copies the needed fields out of a user record, classifies them and then derives the actions, in
 * that order, since each step works on the result of the one before.
 */
#include "run/classified_user.h"

namespace zelmora {

RunActions actions_for(const SubscriberClassification& classification,
                       const ClassificationRules& rules) {
    RunActions actions;
    if (classification.status == SubscriberStatus::warned) {
        // With days_warning at 7, only a days_left of exactly 7 sets the reminder, so the later
        // days of the window bring none.
        actions.remind = classification.days_left == rules.days_warning || rules.first_run;
        actions.logon_bulletins = true;
    } else if (classification.status == SubscriberStatus::expired_today) {
        actions.expired_bulletins = true;
    }
    return actions;
}

ClassifiedUser classify_user(std::uint32_t record, const UserRecord& user,
                             const ClassificationRules& rules) {
    ClassifiedUser out;
    out.record = record;
    out.name = user.name();
    out.security_level = user.security_level();
    out.expiry_text = user.expiry_text();
    out.last_call_text = user.last_call_text();
    out.classification =
        classify_subscriber(out.security_level, out.expiry_text, out.last_call_text, rules);
    out.actions = actions_for(out.classification, rules);
    return out;
}

}  // namespace zelmora
