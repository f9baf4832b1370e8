/*
 * Works out, for one user at a time, what a run would do and puts the why into words.
 * preview_setup gathers once what holds for the whole run; preview_user then classifies a record
 * against it and only reads it. The reason is built in two steps: first the text for the
 * classification, then a suffix for whatever stops an action from being carried out. action_text
 * goes by the flags that are left after that, not by the actions first asked for.
 */
#include "run/run_preview.h"

#include "config/settings.h"
#include "platform/dos_path.h"
#include "run/logon_bulletins.h"

namespace zelmora {

namespace {

// An empty setting adds nothing, so an empty list later means that no variant has a template. The
// extension is put in upper case here once, and preview_user only has to set the record number
// before it.
void add_variant(std::vector<std::string>& extensions, const std::string& template_path,
                 const char* variant, int language) {
    if (template_path.empty()) return;
    extensions.push_back(platform::upper_ascii(bulletin_extension(variant, language)));
}

// Why the classification came out as it did, before any template or switch
// takes an action away again.
std::string classification_reason(const ClassifiedUser& user, const PreviewSetup& setup) {
    const SubscriberClassification& c = user.classification;
    const ClassificationRules& rules = setup.rules;
    const int days_left = c.days_left;
    if (!c.category) {
        if (user.security_level > rules.pay_level)
            return "above the pay level, and only the pay level itself is paid";
        return "below the pay level";
    }
    switch (*c.category) {
        case SubscriberCategory::invalid_expiry_dates:
            return "the expiry date is not a valid date";
        case SubscriberCategory::expiry_exempt:
            return "no expiry date";
        // days_left is negative after expiry, so the sign is turned for the text: -12 reads as
        // "expired 12 days ago".
        case SubscriberCategory::invalid_security_levels:
            return "expired " + std::to_string(-days_left) +
                   " days ago, still at a paid level and calling";
        case SubscriberCategory::expired_prior_to_today:
            return "expired " + std::to_string(-days_left) + " days ago";
        case SubscriberCategory::expired_today:
            return "expired yesterday";
        case SubscriberCategory::good_standing:
            return "good standing";
        case SubscriberCategory::skipped_warnings:
            return "warned earlier, no call since yesterday";
        case SubscriberCategory::warned_of_expiration:
            break;
    }
    // A warned user's reason depends on the day, and the first test that fits gives it. With a
    // window of 15 days, 15 left reads as the first day even on an initial run, while 9 left
    // depends on first_run.
    if (days_left == -1) return "expired yesterday, the day it is reminded";
    if (days_left == rules.days_warning) return "first day of the warning window";
    if (rules.first_run) return "initial run: everyone in the warning window is reminded";
    return "warned earlier, bulletin only";
}

}  // namespace

PreviewSetup preview_setup(const Settings& settings, const RunOptions& options,
                           std::int32_t day_number) {
    PreviewSetup setup;
    setup.rules.pay_level = settings.pay_level();
    setup.rules.and_above = settings.pay_level_or_higher();
    // Taken from the options and not from the settings, since a configured 0 has already become
    // 32767 there.
    setup.rules.days_warning = options.days_warning;
    setup.rules.first_run = options.first_run;
    setup.rules.today_day_number = day_number;
    setup.language = options.language;
    setup.fake_run = options.fake_run;
    setup.message_template = !settings.message().empty();
    add_variant(setup.logon_extensions, settings.logon_ansi(), "ans", options.language);
    add_variant(setup.logon_extensions, settings.logon_bbs(), "bbs", options.language);
    add_variant(setup.logon_extensions, settings.logon_rip(), "rip", options.language);
    add_variant(setup.expired_extensions, settings.expired_ansi(), "ans", options.language);
    add_variant(setup.expired_extensions, settings.expired_bbs(), "bbs", options.language);
    add_variant(setup.expired_extensions, settings.expired_rip(), "rip", options.language);
    return setup;
}

PreviewEntry preview_user(std::uint32_t record, const UserRecord& user, const PreviewSetup& setup) {
    PreviewEntry entry;
    entry.user = classify_user(record, user, setup.rules);
    entry.reason = classification_reason(entry.user, setup);
    const RunActions& actions = entry.user.actions;

    // Leaving here keeps all three flags false and the file list empty, so action_text gives
    // "none"; the suffix is added only where there was an action to hold back.
    if (setup.fake_run) {
        if (actions.remind || actions.logon_bulletins || actions.expired_bulletins)
            entry.reason += "; a fake run writes nothing";
        return entry;
    }

    // The reminder goes out only in the languages the e-mail template is
    // written in, 0 and 1.
    if (actions.remind) {
        if (!setup.message_template)
            entry.reason += "; no e-mail template";
        else if (setup.language > 1)
            entry.reason += "; no e-mail in language " + std::to_string(setup.language);
        else
            entry.email = true;
    }

    // Stays null when no bulletin is asked for, and then the reason gets no remark about bulletin
    // templates.
    const std::vector<std::string>* extensions = nullptr;
    if (actions.logon_bulletins) extensions = &setup.logon_extensions;
    if (actions.expired_bulletins) extensions = &setup.expired_extensions;
    if (extensions) {
        if (extensions->empty()) entry.reason += "; no bulletin template";
        for (const std::string& extension : *extensions)
            entry.bulletin_files.push_back(std::to_string(record) + "." + extension);
        // Without a template the flag stays false even though the action was asked for.
        entry.logon_bulletin = actions.logon_bulletins && !extensions->empty();
        entry.expired_bulletin = actions.expired_bulletins && !extensions->empty();
    }
    return entry;
}

std::string action_text(const PreviewEntry& entry) {
    std::string text;
    const auto add = [&text](const char* action) {
        if (!text.empty()) text += " + ";
        text += action;
    };
    if (entry.email) add("e-mail");
    if (entry.logon_bulletin) add("logon bulletin");
    if (entry.expired_bulletin) add("expired bulletin");
    return text.empty() ? "none" : text;
}

}  // namespace zelmora
