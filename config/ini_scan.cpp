/*
 * Splits an INI text into sections, merging repeated headers, and checks the keys of the global
 * and the product section against setting_table. scan_ini_text drives the work: it cuts the text
 * into numbered lines, groups them, finds the two sections that are read and passes each section
 * to scan_section. The passes add to one IniScan, which gathers the source line and value of each
 * setting found and the oddities. Sections are visited one after another, so the oddities are put
 * into line order at the end.
 */
#include "config/ini_scan.h"

#include <algorithm>
#include <limits>

#include "config/ini_line.h"
#include "config/ini_section.h"
#include "config/ini_storage.h"
#include "config/ini_text.h"
#include "config/setting_number.h"

namespace zelmora {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A key this close to one of ours is taken for a slip of the keyboard even in
// the global section, which the board's other programs share.
constexpr std::size_t typo_distance = 2;

// A line with its 1-based place in the file. The number has to travel with the line, since merging
// puts lines from distant parts of the file side by side.
struct ScannedLine {
    std::size_t number;
    IniLine line;
};

// A section as the engine keeps it: a repeated header continues the first
// section it matches, so its lines are read as that section's.
struct ScannedSection {
    IniSection header;
    std::vector<ScannedLine> lines;
    std::size_t header_line = 0;  // 0 for the lines before any header
};

std::vector<ScannedSection> split_sections(const std::vector<std::string>& lines) {
    std::vector<ScannedSection> sections;
    // The global section is at index 0 even for an empty text, so lines before the first header
    // have a place to go.
    sections.push_back({IniSection("[Global]"), {}});
    // An index, not a pointer: push_back may move the sections to new memory.
    std::size_t current = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IniSection::is_header(lines[i])) {
            IniSection header(lines[i]);
            const auto earlier = std::find_if(
                sections.begin(), sections.end(),
                [&](const ScannedSection& s) { return s.header.matches(header.name()); });
            if (earlier != sections.end()) {
                current = static_cast<std::size_t>(earlier - sections.begin());
            } else {
                sections.push_back({std::move(header), {}, i + 1});
                current = sections.size() - 1;
            }
            continue;
        }
        sections[current].lines.push_back({i + 1, IniLine(lines[i])});
    }
    return sections;
}

// The section the settings of `which` are read from: the first that matches.
const ScannedSection* section_for(const std::vector<ScannedSection>& sections,
                                  SettingSection which) {
    // The pointer returned leads into the vector, and scan_ini_text compares it with the addresses
    // of the elements, so the vector must not change afterwards.
    for (const ScannedSection& s : sections)
        if (s.header.matches(section_name(which))) return &s;
    return nullptr;
}

// Searches the whole table whatever section the key stands in, which lets scan_section tell a
// misplaced key from an unknown one. The answer is null when no descriptor has the key.
const SettingDescriptor* known_key(std::string_view key) {
    for (const SettingDescriptor& d : setting_table)
        if (ascii_iequal(d.key, key)) return &d;
    return nullptr;
}

// Needs a table with at least one entry. On a tie the earlier entry wins, because only a strictly
// smaller distance replaces the best so far.
const SettingDescriptor& nearest_key(std::string_view key, std::size_t& distance) {
    const SettingDescriptor* best = &setting_table.front();
    distance = std::numeric_limits<std::size_t>::max();
    for (const SettingDescriptor& d : setting_table) {
        const std::size_t here = edit_distance(key, d.key);
        if (here < distance) {
            distance = here;
            best = &d;
        }
    }
    return *best;
}

// Blanks, an optional sign, digits, and for a pay level an optional '+'.
bool is_plain_number(std::string_view value, SettingKind kind) {
    // "30+" passes for a pay level but fails for the other kinds, where the '+' meets the digit
    // check.
    if (kind == SettingKind::pay_level && !value.empty() && value.back() == '+')
        value.remove_suffix(1);
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
    // Rejects an empty value and a sign without digits. A pay level of "+" ends here too, its only
    // character having been taken off above.
    if (i == value.size()) return false;
    for (; i < value.size(); ++i)
        if (value[i] < '0' || value[i] > '9') return false;
    return true;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

void scan_section(const ScannedSection& section, std::optional<SettingSection> read_as,
                  IniScan& scan) {
    // Holds the first line of each key met in this section. The pointers stay good because
    // section.lines is not changed during the scan.
    std::vector<const ScannedLine*> seen;
    for (const ScannedLine& entry : section.lines) {
        const IniLine& line = entry.line;
        // Another program's section is that program's business.
        if (!read_as || line.is_comment() || line.key().empty()) continue;
        const std::string_view key = line.key();
        const auto first = std::find_if(seen.begin(), seen.end(), [&](const ScannedLine* s) {
            return ascii_iequal(s->line.key(), key);
        });
        // Looked up before the test for a repeat, because a repeat fails the check if the key is a
        // known one or stands in the product section; in the global section a repeated foreign key
        // is only a note.
        const SettingDescriptor* known = known_key(key);
        if (first != seen.end()) {
            scan.oddities.push_back({entry.number,
                                     quoted(key) + " is set again (first on line " +
                                         std::to_string((*first)->number) +
                                         "); Zelmora reads only the first",
                                     known != nullptr || *read_as == SettingSection::product});
            // Leaving here keeps the source recorded for the first line from being overwritten,
            // and gives a repeated line this one oddity and no other.
            continue;
        }
        seen.push_back(&entry);
        if (known && known->section == *read_as) {
            // The source is recorded even when the value turns out not to be a number, so a
            // setting can have both a source and an oddity.
            scan.sources[index_of(known->id)] =
                SettingSource{entry.number, std::string(line.value())};
            if (is_number(known->kind) && !is_plain_number(line.value(), known->kind)) {
                // The value goes through the setting parser, so the message names the number that
                // parser yields for the text.
                const std::int16_t read = parse_setting_number(line.value());
                // The one number whose 0 means more than none.
                const std::string_view consequence =
                    known->id == SettingId::days_warning && read == 0 ? ", which warns every day"
                                                                      : "";
                scan.oddities.push_back(
                    {entry.number, quoted(std::string(key) + " = " + std::string(line.value())) +
                                       ": the value is not a number; Zelmora reads it as " +
                                       std::to_string(read) + std::string(consequence)});
            }
            continue;
        }
        if (known) {
            scan.oddities.push_back(
                {entry.number, quoted(key) + " belongs in the [" +
                                   std::string(section_name(known->section)) +
                                   "] section; where it stands Zelmora does not read it"});
            continue;
        }
        // In the global section a distance of 2 is reported as a likely slip, and 3 only as a note
        // about a foreign key. In the product section the nearest key is named however far away it
        // is.
        std::size_t distance = 0;
        const SettingDescriptor& nearest = nearest_key(key, distance);
        const bool ours = *read_as == SettingSection::product;
        if (!ours && distance > typo_distance) {
            scan.oddities.push_back(
                {entry.number,
                 quoted(key) + " is not a key of Zelmora's (another program may read it)", false});
            continue;
        }
        scan.oddities.push_back(
            {entry.number,
             quoted(key) + " is not a key Zelmora knows; the nearest is " + quoted(nearest.key)});
    }
}

}  // namespace

// Keeps a single row of the usual table: after pass i, row[j] is the distance from the first i
// characters of a to the first j of b. For "cat" and "cart" the row starts as 0 1 2 3 4 and ends
// as 3 2 1 1 1, so the answer is 1. Two swapped letters count as 2 edits, which is still within
// typo_distance.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Saves the previous row's value to the left, which the next assignment overwrites and the
        // replace step still needs.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = ascii_upper(a[i - 1]) == ascii_upper(b[j - 1]) ? 0 : 1;
            // The three candidates are dropping a character of a, inserting one of b, and
            // replacing or, at cost 0, keeping the character.
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

namespace {

// What the mark hides: the first line is read with it, so its header or key
// is not the one the sysop sees in his editor.
std::string byte_order_mark_oddity(const std::string& first_line) {
    const std::string_view visible = std::string_view(first_line).substr(utf8_bom.size());
    std::string text =
        "the file begins with a UTF-8 byte-order mark, which Zelmora reads as part of the line";
    if (IniSection::is_header(visible)) {
        text +=
            ", so it does not see the header " + quoted(IniSection(std::string(visible)).header());
    } else if (const IniLine line{std::string(visible)}; !line.key().empty()) {
        text += ", so it does not read the key " + quoted(line.key());
    }
    return text + "; save the file without the mark (as plain ASCII or code page 437)";
}

}  // namespace

IniScan scan_ini_text(std::string_view text) {
    IniScan scan;
    const std::vector<std::string> lines = split_dos_text(text);
    // The test for lines guards the call of lines.front() below.
    const bool marked = text.starts_with(utf8_bom) && !lines.empty();
    const std::vector<ScannedSection> sections = split_sections(lines);
    const ScannedSection* global = section_for(sections, SettingSection::global);
    const ScannedSection* product = section_for(sections, SettingSection::product);
    scan.product_section = product != nullptr;
    if (!product) {
        // A misspelt header hides every key of ours under it.
        for (const ScannedSection& s : sections) {
            // Lines before any header have no header to misspell, and the global section is
            // already being read.
            if (s.header_line == 0 || &s == global) continue;
            if (edit_distance(s.header.name(), product_section_name) <= typo_distance) {
                scan.oddities.push_back({s.header_line, "the section " + quoted(s.header.name()) +
                                                            " is not read; Zelmora's is " +
                                                            quoted(product_section_name)});
            }
        }
    }
    // A section that is neither of the two is passed on with read_as empty, and scan_section then
    // adds nothing for it.
    for (const ScannedSection& s : sections) {
        std::optional<SettingSection> read_as;
        if (&s == global) read_as = SettingSection::global;
        if (&s == product) read_as = SettingSection::product;
        scan_section(s, read_as, scan);
    }
    if (marked) {
        // Whatever else the first line seems to be comes from the mark.
        std::erase_if(scan.oddities, [](const IniOddity& odd) { return odd.line == 1; });
        scan.oddities.push_back({1, byte_order_mark_oddity(lines.front())});
    }
    // Merged sections yield line numbers out of order, such as 3, 6 and then 4. The stable sort
    // keeps oddities of the same line in the order they were found.
    std::stable_sort(scan.oddities.begin(), scan.oddities.end(),
                     [](const IniOddity& a, const IniOddity& b) { return a.line < b.line; });
    return scan;
}

}  // namespace zelmora
