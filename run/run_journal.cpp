/*
 * Turns a journal of runs into checked text lines and back, and answers what the runs of a date
 * began, did and completed. An entry's text is built by the text functions and sealed by
 * journal_line; on reading, parse_journal takes the bytes line by line, checked_text tests the
 * seal, and apply_line adds the entry to the latest run. The two directions share their words and
 * blanks, so a change to the written form needs the same change in the reader. Queries go by the
 * date a run started, so a run that passes midnight belongs to the day it began. The code works on
 * strings and bytes; opening, appending and cutting the file are left to the caller.
 */
#include "run/run_journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "run/date_text.h"

namespace zelmora {

namespace {

constexpr std::string_view check_mark = " #";
constexpr std::size_t check_digits = 8;

// Entry n is what byte n becomes after eight shifts, so crc32_of can take a byte in one step. For
// n = 128 the low bit is clear for seven shifts, which leave 1; the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The date must come out as the ten characters date_of reads, and the time as two digits a field,
// since stamp_of looks for its colons at fixed places.
std::string stamp_text(const JournalStamp& when) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", when.hour, when.minute, when.second);
    return iso_date(when.date) + buffer;
}

std::string_view kind_word(ActionKind kind) {
    switch (kind) {
        case ActionKind::mail:
            return "mail";
        case ActionKind::credit:
            return "credit";
        case ActionKind::bulletin:
            return "bulletin";
    }
    // Reached only by a value outside the enumeration, as the switch returns for each named kind.
    return "mail";
}

// A mail has no target, so its text ends at the kind without a trailing blank: "17 mail", but "17
// credit sender".
std::string key_text(const ActionKey& key) {
    std::string text = std::to_string(key.record) + " " + std::string(kind_word(key.kind));
    if (!key.target.empty()) text += " " + key.target;
    return text;
}

// A line's words, split at single blanks; the rest of the line after
// `words` words is the last one, so that a host path may hold blanks.
std::vector<std::string_view> split_words(std::string_view text, std::size_t words) {
    std::vector<std::string_view> out;
    // Stops one word short of the limit so that the remainder stays whole: with a limit of 3, "17
    // bulletin C:\MY BBS\17.ans" gives "17", "bulletin" and the path with its blank. The views
    // point into the caller's text and last no longer than it.
    while (!text.empty() && out.size() + 1 < words) {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) break;
        out.push_back(text.substr(0, blank));
        text.remove_prefix(blank + 1);
    }
    if (!text.empty()) out.push_back(text);
    return out;
}

template <typename Number>
std::optional<Number> number_of(std::string_view text) {
    Number value{};
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text: "12x" stops early and is refused, as is a value too large for
    // the type.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<CalendarDate> date_of(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = number_of<int>(text.substr(0, 4));
    const auto month = number_of<int>(text.substr(5, 2));
    const auto day = number_of<int>(text.substr(8, 2));
    // The month's range is tested first, so days_in_month is only asked about months 1 to 12.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*month, *year) || *year < 1)
        return std::nullopt;
    // The constructor takes month, day, year, not the order of the text.
    return CalendarDate(*month, *day, *year);
}

std::optional<JournalStamp> stamp_of(std::string_view date, std::string_view time) {
    const auto day = date_of(date);
    if (!day || time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    const auto hour = number_of<int>(time.substr(0, 2));
    const auto minute = number_of<int>(time.substr(3, 2));
    const auto second = number_of<int>(time.substr(6, 2));
    // Second 60 is let through, so a leap second does not make the line malformed.
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    return JournalStamp{*day, *hour, *minute, *second};
}

std::optional<ActionKind> kind_of(std::string_view word) {
    // A new kind has to be added to this list as well as to kind_word; otherwise its lines would
    // be written but refused when read.
    for (ActionKind kind : {ActionKind::mail, ActionKind::credit, ActionKind::bulletin})
        if (kind_word(kind) == word) return kind;
    return std::nullopt;
}

std::optional<PostedMail> mail_of(std::string_view text) {
    // <conference> <first>-<last> [late]
    const auto words = split_words(text, 4);
    if (words.size() != 2 && words.size() != 3) return std::nullopt;
    const auto conference = number_of<int>(words[0]);
    const std::size_t dash = words[1].find('-');
    if (!conference || dash == std::string_view::npos) return std::nullopt;
    const auto first = number_of<std::int32_t>(words[1].substr(0, dash));
    const auto last = number_of<std::int32_t>(words[1].substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    if (words.size() == 3 && words[2] != "late") return std::nullopt;
    return PostedMail{*conference, *first, *last, words.size() == 3};
}

// "<record> <kind> [<target or mail details>]": the action, and for a done
// mail where it went.
std::optional<DoneAction> action_of(std::string_view text, bool done,
                                    std::optional<std::int64_t>* file_length = nullptr) {
    const auto words = split_words(text, 3);
    if (words.size() < 2) return std::nullopt;
    const auto record = number_of<std::uint32_t>(words[0]);
    const auto kind = kind_of(words[1]);
    // Records count from 1, so a record of 0 marks a malformed entry.
    if (!record || *record == 0 || !kind) return std::nullopt;
    std::string_view rest = words.size() == 3 ? words[2] : std::string_view{};
    DoneAction action{ActionKey{*record, *kind, {}}, {}};
    switch (*kind) {
        case ActionKind::mail:
            if (!done) {
                // Where a mail went is known only once it is posted, so a begin entry with
                // anything after the kind is refused, while a done entry must have the details.
                if (!rest.empty()) return std::nullopt;
            } else {
                action.mail = mail_of(rest);
                if (!action.mail) return std::nullopt;
            }
            return action;
        case ActionKind::credit:
            if (rest != "sender" && rest != "recipient" && rest != "system") return std::nullopt;
            break;
        case ActionKind::bulletin:
            // The begin entry gives the file's length first; the path may
            // hold blanks.
            if (!done) {
                if (!rest.starts_with("at=")) return std::nullopt;
                const std::size_t blank = rest.find(' ');
                if (blank == std::string_view::npos) return std::nullopt;
                // Skips the three characters of "at=": in "at=5120 C:\17.ans" the blank is at 7,
                // so four characters from 3 on give 5120.
                const auto length = number_of<std::int64_t>(rest.substr(3, blank - 3));
                if (!length || *length < 0) return std::nullopt;
                if (file_length != nullptr) *file_length = *length;
                rest.remove_prefix(blank + 1);
            }
            if (rest.empty()) return std::nullopt;
            break;
    }
    // For a begun bulletin the length has been cut off by now, so its key equals that of the done
    // entry, which has the path alone. Matching begun with done rests on this.
    action.key.target = std::string(rest);
    return action;
}

// Applies one checked line to the journal read so far; an empty result, or
// what is wrong with the line.
std::string apply_line(std::string_view text, std::vector<JournalRun>& runs) {
    const std::size_t blank = text.find(' ');
    // Without a blank the position is npos, and substr then gives the whole text as the word.
    const std::string_view word = text.substr(0, blank);
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    if (word == "run" || word == "end") {
        const auto words = split_words(rest, 3);
        const bool forced = word == "run" && words.size() == 3 && words[2] == "forced";
        if (words.size() < 2 || (words.size() == 3 && !forced))
            return "a malformed " + std::string(word);
        const auto when = stamp_of(words[0], words[1]);
        if (!when) return "a date or time that does not exist";
        if (word == "run") {
            runs.push_back(JournalRun{*when, forced, {}, {}, {}});
            return {};
        }
        // An end closes the latest run only. A run that was stopped has no end; the next run entry
        // simply follows it, and its ended stays empty for good.
        if (runs.empty() || runs.back().ended) return "an end without its run";
        runs.back().ended = *when;
        return {};
    }
    if (word == "begin" || word == "done") {
        // Actions carry no run of their own: they belong to the latest one, which must still be
        // open.
        if (runs.empty() || runs.back().ended) return "an action outside a run";
        std::optional<std::int64_t> file_length;
        auto action = action_of(rest, word == "done", &file_length);
        if (!action) return "a malformed " + std::string(word);
        JournalRun& run = runs.back();
        if (word == "begin")
            run.begun.push_back(BegunAction{std::move(action->key), file_length});
        else
            run.done.push_back(std::move(*action));
        return {};
    }
    return "an entry this program does not know";
}

// Only lower-case digits pass, as the check is later compared as text with what "%08x" prints.
bool is_hex_check(std::string_view digits) {
    return digits.size() == check_digits && std::all_of(digits.begin(), digits.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The text of a line whose check is right.
std::optional<std::string_view> checked_text(std::string_view line) {
    // Keeps the subtractions below from wrapping round on a short line; a line of exactly ten
    // characters has an empty text.
    if (line.size() < check_mark.size() + check_digits) return std::nullopt;
    const std::string_view digits = line.substr(line.size() - check_digits);
    // The mark is taken by its distance from the end, so a " #" inside a bulletin's path is not
    // mistaken for it.
    const std::string_view mark = line.substr(line.size() - check_digits - check_mark.size(), 2);
    if (mark != check_mark || !is_hex_check(digits)) return std::nullopt;
    const std::string_view text = line.substr(0, line.size() - check_digits - check_mark.size());
    char expected[check_digits + 1];
    std::snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(crc32_of(text)));
    if (digits != std::string_view(expected, check_digits)) return std::nullopt;
    return text;
}

}  // namespace

std::uint32_t crc32_of(std::string_view text) {
    // Built at the first call and kept for later ones.
    static const std::array<std::uint32_t, 256> table = crc_table();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char ch : text)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8);
    // Undoes the starting value of all ones for an empty text, whose CRC is therefore 0.
    return c ^ 0xFFFFFFFFU;
}

// The check covers the text alone, not the mark or the line end. The text must hold no line feed,
// because parse_journal would split the entry there.
std::string journal_line(std::string_view text) {
    char check[check_digits + 1];
    std::snprintf(check, sizeof check, "%08x", static_cast<unsigned>(crc32_of(text)));
    std::string line(text);
    line += check_mark;
    line += check;
    line += "\r\n";
    return line;
}

std::string run_started_text(const JournalStamp& when, bool forced) {
    return "run " + stamp_text(when) + (forced ? " forced" : "");
}

std::string run_ended_text(const JournalStamp& when) {
    return "end " + stamp_text(when);
}

// A bulletin without a length is written as "at=0" and so reads back with a length of zero, not
// with none.
std::string action_begun_text(const BegunAction& action) {
    if (action.key.kind != ActionKind::bulletin) return "begin " + key_text(action.key);
    return "begin " + std::to_string(action.key.record) +
           " bulletin at=" + std::to_string(action.file_length.value_or(0)) + " " +
           action.key.target;
}

std::string action_done_text(const DoneAction& action) {
    std::string text = "done " + key_text(action.key);
    // A done mail needs its details filled in: without them the line would end at the kind, and
    // action_of refuses that on reading.
    if (action.key.kind == ActionKind::mail && action.mail) {
        text += " " + std::to_string(action.mail->conference) + " " +
                std::to_string(action.mail->first_message) + "-" +
                std::to_string(action.mail->last_message);
        if (action.mail->late) text += " late";
    }
    return text;
}

std::string journal_file_text(const RunJournal& journal) {
    std::string text = journal_line(journal_header);
    for (const JournalRun& run : journal.runs()) {
        text += journal_line(run_started_text(run.started, run.forced));
        // Each begun action is followed by its done entry, when there is one.
        std::vector<bool> written(run.done.size(), false);
        for (const BegunAction& begun : run.begun) {
            text += journal_line(action_begun_text(begun));
            for (std::size_t i = 0; i < run.done.size(); ++i) {
                // Each done entry is used once, so an action begun and finished twice in a run
                // gets one done after each begin. The done entries may change order: begun A, B
                // with done B, A is written as A, A, B, B.
                if (!written[i] && run.done[i].key == begun.key) {
                    text += journal_line(action_done_text(run.done[i]));
                    written[i] = true;
                    break;
                }
            }
        }
        // Done entries that no begin claimed are kept too, after the pairs.
        for (std::size_t i = 0; i < run.done.size(); ++i)
            if (!written[i]) text += journal_line(action_done_text(run.done[i]));
        if (run.ended) text += journal_line(run_ended_text(*run.ended));
    }
    return text;
}

JournalParse parse_journal(std::string_view bytes) {
    JournalParse result;
    std::vector<JournalRun> runs;
    std::size_t offset = 0;
    std::size_t number = 0;
    while (offset < bytes.size()) {
        ++number;
        const std::size_t feed = bytes.find('\n', offset);
        const bool ended = feed != std::string_view::npos;
        const std::size_t end = ended ? feed + 1 : bytes.size();
        std::string_view line = bytes.substr(offset, (ended ? feed : bytes.size()) - offset);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool last = end == bytes.size();

        const auto text = checked_text(line);
        std::string wrong;
        // A line without its line feed counts as bad even when its check is right, since the next
        // entry appended would run on from it.
        if (!text || !ended) {
            wrong = "its check does not match its text";
        } else if (number == 1) {
            if (*text != journal_header) wrong = "it is not a Zelmora run journal";
        } else {
            wrong = apply_line(*text, runs);
        }
        if (!wrong.empty()) {
            // A crash while appending can only have cut the last line short.
            if (last && (!text || !ended)) {
                result.torn_tail = true;
                break;
            }
            result.damaged_line = number;
            result.damage = wrong;
            break;
        }
        // Moves on only after a line was accepted, so good_length stops at the start of the first
        // bad one. If the header itself is torn, it stays 0.
        offset = end;
        result.good_length = end;
    }
    // After damage the journal still holds the runs read up to the bad line, so callers must look
    // at damaged_line before relying on it.
    result.journal = RunJournal(std::move(runs));
    return result;
}

std::vector<DoneAction> RunJournal::done_for(const CalendarDate& date, std::uint32_t record) const {
    std::vector<DoneAction> out;
    for (const JournalRun& run : runs_) {
        if (!(run.started.date == date)) continue;
        for (const DoneAction& action : run.done)
            if (action.key.record == record) out.push_back(action);
    }
    return out;
}

DoneIndex::DoneIndex(const RunJournal& journal, const CalendarDate& date) {
    for (const JournalRun& run : journal.runs()) {
        if (!(run.started.date == date)) continue;
        // Points into the journal's own entries, which is why the journal must neither go away nor
        // change while the index is in use.
        for (const DoneAction& action : run.done)
            by_record_.push_back(&action);
    }
    // The sort must be stable: find returns the first match, which is the earliest in the journal
    // only if entries of a record keep their order.
    std::stable_sort(
        by_record_.begin(), by_record_.end(),
        [](const DoneAction* a, const DoneAction* b) { return a->key.record < b->key.record; });
}

const DoneAction* DoneIndex::find(const ActionKey& key) const {
    auto at = std::lower_bound(
        by_record_.begin(), by_record_.end(), key.record,
        [](const DoneAction* action, std::uint32_t record) { return action->key.record < record; });
    // The halving search lands on the record's first entry; its few actions are then compared by
    // the full key.
    for (; at != by_record_.end() && (*at)->key.record == key.record; ++at)
        if ((*at)->key == key) return *at;
    return nullptr;
}

bool RunJournal::holds(const CalendarDate& date, const ActionKey& key) const {
    for (const JournalRun& run : runs_) {
        if (!(run.started.date == date)) continue;
        for (const DoneAction& action : run.done)
            if (action.key == key) return true;
    }
    return false;
}

std::vector<BegunAction> RunJournal::interrupted(const CalendarDate& date) const {
    std::vector<BegunAction> out;
    // Covers all runs of the date, so an action one run left open and a later one finished is not
    // reported.
    const DoneIndex done(*this, date);
    for (const JournalRun& run : runs_) {
        if (!(run.started.date == date)) continue;
        for (const BegunAction& begun : run.begun) {
            if (done.find(begun.key) != nullptr) continue;
            // The first begin counts: the file was that long before any
            // run of the day appended to it.
            const bool seen = std::any_of(out.begin(), out.end(),
                                          [&](const BegunAction& b) { return b.key == begun.key; });
            if (!seen) out.push_back(begun);
        }
    }
    return out;
}

const JournalRun* RunJournal::completed_run_on(const CalendarDate& date) const {
    for (const JournalRun& run : runs_)
        if (run.started.date == date && run.ended) return &run;
    return nullptr;
}

std::optional<CalendarDate> RunJournal::last_completed_date() const {
    std::optional<CalendarDate> newest;
    for (const JournalRun& run : runs_) {
        if (!run.ended) continue;
        // Compares day numbers rather than taking the last run, so the answer does not depend on
        // the order of the runs.
        if (!newest || run.started.date.day_number() > newest->day_number())
            newest = run.started.date;
    }
    return newest;
}

// Runs that never completed count as well, since their reminders went out all the same. The run
// loop asks from the day a reminder was due up to yesterday.
bool RunJournal::mailed_between(std::uint32_t record, std::int32_t first, std::int32_t last) const {
    for (const JournalRun& run : runs_) {
        const std::int32_t day = run.started.date.day_number();
        if (day < first || day > last) continue;
        for (const DoneAction& action : run.done)
            if (action.key.record == record && action.key.kind == ActionKind::mail) return true;
    }
    return false;
}

RunJournal RunJournal::pruned(std::int32_t oldest_kept) const {
    const std::optional<CalendarDate> newest = last_completed_date();
    std::vector<JournalRun> kept;
    for (const JournalRun& run : runs_) {
        // With oldest_kept 1000, a completed run of day 900 and a stopped one of day 950, the
        // first stays and the second is dropped. Several completed runs on that newest date all
        // stay.
        const bool newest_completed = newest && run.ended && run.started.date == *newest;
        if (run.started.date.day_number() >= oldest_kept || newest_completed) kept.push_back(run);
    }
    return RunJournal(std::move(kept));
}

}  // namespace zelmora
