/*
 * Turns preview entries into tab-separated lines, one per user, and adds up the totals in the same
 * pass. row() builds the cells in the order of the header line, cleaning the user file's text
 * through table_text(), and joined() puts them together. The totals follow after an empty line,
 * each as a label, a tab and a value.
 */
#include "run/preview_table.h"

#include <cstdio>

#include "platform/cp437.h"
#include "run/date_text.h"

namespace zelmora {

namespace {

// The user file holds code page 437.
std::string table_text(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters, so the comparison is made on the unsigned value.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            out += '?';
        else if (byte < 0x80)
            out += ch;
        else
            platform::append_utf8(out, platform::cp437_to_unicode(byte));
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        // A separator is added only once there is some text, so an empty first part would lose its
        // column. row() is not affected, since it starts with the record number; later empty cells
        // keep their tabs.
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

std::string row(const PreviewEntry& entry) {
    const ClassifiedUser& user = entry.user;
    const SubscriberClassification& c = user.classification;
    // Days left count only for a subscriber whose expiry is a date.
    const bool dated = c.category && *c.category != SubscriberCategory::expiry_exempt &&
                       *c.category != SubscriberCategory::invalid_expiry_dates;
    // The order must match the header line in preview_table(); a cell added or moved here needs
    // the same change there.
    const std::vector<std::string> cells = {
        std::to_string(user.record),
        table_text(user.name),
        std::to_string(user.security_level),
        table_text(user.expiry_text),
        dated ? std::to_string(c.days_left) : std::string(),
        table_text(user.last_call_text),
        c.category ? std::string(category_name(*c.category)) : std::string("Not a Subscriber"),
        action_text(entry),
        entry.reason,
        joined(entry.bulletin_files, " "),
    };
    return joined(cells, "\t");
}

}  // namespace

std::vector<std::string> preview_table(const std::vector<PreviewEntry>& entries,
                                       const CalendarDate& day) {
    std::vector<std::string> lines;
    lines.emplace_back(
        "record\tname\tsecurity level\texpiry\tdays left\tlast call\tcategory\taction\treason\t"
        "bulletin files");
    std::size_t emails = 0;
    std::size_t logon = 0;
    std::size_t expired = 0;
    std::size_t files = 0;
    for (const PreviewEntry& entry : entries) {
        lines.push_back(row(entry));
        emails += entry.email ? 1 : 0;
        logon += entry.logon_bulletin ? 1 : 0;
        expired += entry.expired_bulletin ? 1 : 0;
        // Counts files, not users: a user with an ANSI and a RIP bulletin adds 2 here but at most
        // 1 to each of the bulletin totals.
        files += entry.bulletin_files.size();
    }
    lines.emplace_back("");
    lines.push_back("date\t" + iso_date(day));
    lines.push_back("users\t" + std::to_string(entries.size()));
    lines.push_back("e-mails\t" + std::to_string(emails));
    lines.push_back("logon bulletins\t" + std::to_string(logon));
    lines.push_back("expired bulletins\t" + std::to_string(expired));
    lines.push_back("bulletin files\t" + std::to_string(files));
    return lines;
}

}  // namespace zelmora
