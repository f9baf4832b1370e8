/*
 * Finds the name inside a section's header once, at construction, and answers name and key lookups
 * from it and from the section's lines. The name is kept as offsets into the stored header, not as
 * a view, so it stays right when a section is copied or moved.
 */
#include "config/ini_section.h"

#include <utility>

#include "config/ini_text.h"

namespace zelmora {

IniSection::IniSection(std::string header) : header_(std::move(header)) {
    const std::string_view t = header_;
    const std::size_t bracket = t.find('[');
    if (bracket == std::string_view::npos) return;
    name_start_ = skip_blanks(t, bracket + 1);
    // A ';' right where the name would begin comments the name out.
    if (name_start_ < t.size() && t[name_start_] == ';' && t.find(';') == name_start_) return;
    std::size_t close = t.find(']', name_start_);
    if (close == std::string_view::npos) close = t.size();
    if (close < name_start_) return;
    // In "  [ Zelmora ] ; ours" the name starts at 4 and the ']' is at 12; trimming gives 11, so
    // the length is 7.
    name_length_ = trim_blanks_end(t, name_start_, close) - name_start_;
}

bool IniSection::is_header(std::string_view text) {
    const std::size_t first = skip_blanks(text, 0);
    return first < text.size() && text[first] == '[' &&
           text.find(']', first) != std::string_view::npos;
}

std::string_view IniSection::name() const {
    // A header without '[' leaves both offsets 0, which gives an empty name.
    return std::string_view(header_).substr(name_start_, name_length_);
}

bool IniSection::matches(std::string_view wanted) const {
    const std::string_view own = name();
    return own.size() <= wanted.size() && ascii_iequal(own, wanted.substr(0, own.size()));
}

IniLine* IniSection::find(std::string_view key) {
    for (IniLine& line : lines_)
        if (line.matches(key)) return &line;
    return nullptr;
}

const IniLine* IniSection::find(std::string_view key) const {
    for (const IniLine& line : lines_)
        if (line.matches(key)) return &line;
    return nullptr;
}

}  // namespace zelmora
