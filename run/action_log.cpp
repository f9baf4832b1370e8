/*
 * Turns run results into the lines of two log sections. action_section lists the reports of the
 * present run, worded by line_for according to outcome; day_done_section lists what the journal
 * holds for a date already done. Both put the same record and name columns in front of the text
 * and share what_was_done, so an action reads alike in either. Nothing is written here: the caller
 * gets the lines.
 */
#include "run/action_log.h"

#include <cstdio>

#include "run/date_text.h"

namespace zelmora {

namespace {

// Must agree with the %-30s in record_columns, which pads a short name but does not cut a long
// one.
constexpr std::size_t name_width = 30;

std::string messages(const PostedMail& mail) {
    // One message gives "message 12", several give "messages 12-14".
    const std::string numbers = mail.first_message == mail.last_message
                                    ? "message " + std::to_string(mail.first_message)
                                    : "messages " + std::to_string(mail.first_message) + "-" +
                                          std::to_string(mail.last_message);
    return numbers + " in conference " + std::to_string(mail.conference);
}

// Any target other than the two named ones is worded as the system's counter.
std::string counter(const std::string& target) {
    if (target == "sender") return "the sender's message counter";
    if (target == "recipient") return "the recipient's message counter";
    return "the system's message counter";
}

std::string what_was_done(const DoneAction& action) {
    switch (action.key.kind) {
        case ActionKind::mail:
            // Without message details the text is just "e-mailed".
            return action.mail ? "e-mailed, " + messages(*action.mail) : "e-mailed";
        case ActionKind::credit:
            return counter(action.key.target) + " credited";
        case ActionKind::bulletin:
            return "bulletin " + action.key.target;
    }
    return {};
}

// Names the thing without saying it was done, for the outcomes where it was not.
std::string noun(const ActionKey& key) {
    switch (key.kind) {
        case ActionKind::mail:
            return "e-mail";
        case ActionKind::credit:
            return counter(key.target);
        case ActionKind::bulletin:
            return "bulletin " + key.target;
    }
    return {};
}

std::string line_for(const ActionReport& report) {
    const DoneAction& action = report.action;
    switch (report.outcome) {
        case ActionOutcome::done:
            // Only mail has a wording for late work; a caught-up credit or bulletin reads like one
            // done on its day.
            if (report.caught_up_for && action.key.kind == ActionKind::mail)
                return "e-mailed late, for " + slash_date(*report.caught_up_for) +
                       (action.mail ? ", " + messages(*action.mail) : std::string());
            return what_was_done(action);
        case ActionOutcome::repeated:
            return what_was_done(action) +
                   " (again: an earlier run today stopped while doing it, so it may be there "
                   "twice)";
        case ActionOutcome::held:
            return "skipped, done earlier today: " + what_was_done(action);
        case ActionOutcome::unrecorded:
            return noun(action.key) + " not done: the run journal could not be written";
        case ActionOutcome::failed:
            return noun(action.key) + " not written: " + report.reason;
    }
    return {};
}

std::string record_columns(std::uint32_t record, const NameOfRecord& name_of) {
    char buffer[64];
    // An empty name_of is allowed and leaves the name column blank.
    std::string name = name_of ? name_of(record) : std::string();
    if (name.size() > name_width) name.resize(name_width);
    // A control byte in a name would break the log's columns and steer the
    // terminal of a sysop who types the log out.
    for (char& c : name) {
        // Compared as unsigned, so that accented letters from 0x80 up, negative in a signed char,
        // are not taken for control bytes.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    // The action text starts after 6 + 2 + 30 + 2 = 40 characters, in line with the heading. Even
    // a ten-digit record number makes only 44, well within the buffer.
    std::snprintf(buffer, sizeof buffer, "%-6lu  %-30s  ", static_cast<unsigned long>(record),
                  name.c_str());
    return buffer;
}

// The sender's and the system's counters are part of every e-mail: listed
// only when something other than the usual befell them.
bool listed(const ActionReport& report) {
    return !(report.action.key.kind == ActionKind::credit && report.outcome == ActionOutcome::done);
}

}  // namespace

std::vector<std::string> action_section(const std::vector<ActionReport>& reports,
                                        const NameOfRecord& name_of, const CalendarDate& today,
                                        int missed) {
    std::vector<std::string> lines = {"[Actions]", ""};
    if (missed > 0) {
        // The missed days end yesterday. With today the 15th and 3 missed, they run from the 12th
        // to the 14th; with 1 missed, first and last are both the 14th and one date is shown.
        CalendarDate first = today;
        first.add_days(-missed);
        CalendarDate last = today;
        last.add_days(-1);
        int caught = 0;
        for (const ActionReport& report : reports)
            if (report.caught_up_for && report.action.key.kind == ActionKind::mail) ++caught;
        lines.push_back("Caught up " + std::to_string(missed) +
                        (missed == 1
                             ? " missed day (" + slash_date(first)
                             : " missed days (" + slash_date(first) + " to " + slash_date(last)) +
                        "): " + std::to_string(caught) +
                        (caught == 1 ? " reminder" : " reminders") + " sent late.");
        lines.push_back("");
    }
    lines.push_back("Rec#    Name                            Action");
    lines.push_back(std::string(74, '='));
    // An empty report list is not the only case for the closing note: the reports may all be
    // credits that listed leaves out.
    bool any = false;
    for (const ActionReport& report : reports) {
        if (!listed(report)) continue;
        lines.push_back(record_columns(report.action.key.record, name_of) + line_for(report));
        any = true;
    }
    if (!any) lines.push_back("(nothing was posted or written)");
    lines.push_back("");
    lines.push_back("");
    return lines;
}

std::vector<std::string> day_done_section(const RunJournal& journal, const CalendarDate& date,
                                          const NameOfRecord& name_of) {
    const JournalRun* completed = journal.completed_run_on(date);
    // With no completed run on the date, the heading falls back on the date itself at 00:00:00.
    const JournalStamp started = completed ? completed->started : JournalStamp{date, 0, 0, 0};
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", started.hour, started.minute,
                  started.second);
    std::vector<std::string> lines = {
        "[Day Already Done]",
        "",
        "This date was done by the run of " + slash_date(started.date) + " at " + time +
            "; nothing new was posted or written.",
        "",
        "Rec#    Name                            Action",
        std::string(74, '='),
    };
    bool any = false;
    for (const JournalRun& run : journal.runs()) {
        // Takes in each run started on the date, not just the completed one, so actions of a run
        // that stopped early are shown too.
        if (!(run.started.date == date)) continue;
        for (const DoneAction& action : run.done) {
            // Credits are left out here whatever happened to them, unlike in action_section, which
            // shows those with an outcome other than done.
            if (action.key.kind == ActionKind::credit) continue;
            std::string what = what_was_done(action);
            // The journal marks lateness on the mail itself, so the day it was meant for is not
            // named here as line_for does.
            if (action.mail && action.mail->late) what += " (late)";
            lines.push_back(record_columns(action.key.record, name_of) + what);
            any = true;
        }
    }
    if (!any) lines.push_back("(nothing was posted or written that day)");
    lines.push_back("");
    lines.push_back("");
    return lines;
}

}  // namespace zelmora
