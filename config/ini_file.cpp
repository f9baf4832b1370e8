#include "config/ini_file.h"

#include <utility>
#include <vector>

#include "config/ini_storage.h"

namespace zelmora {

namespace {

// A value is stored on one line of a text file: a line break would start a
// new line the sysop never wrote (a forged key or header), and a Ctrl-Z
// would end the file on the next read and lose every line after it. So a
// value ends at the first such character.
std::string_view one_line(std::string_view value) {
    const std::size_t end = value.find_first_of(std::string_view("\r\n\x1a\0", 4));
    return end == std::string_view::npos ? value : value.substr(0, end);
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

IniFile::IniFile() {
    reset_to_global();
}

void IniFile::reset_to_global() {
    sections_.clear();
    sections_.emplace_back("[Global]");
    current_ = 0;
    byte_order_mark_ = false;
}

bool IniFile::load(std::string_view path) {
    reset_to_global();
    path_ = std::string(path);
    std::optional<std::vector<std::string>> lines = read_ini_lines(path_);
    if (!lines) return false;
    take_lines(std::move(*lines));
    return true;
}

void IniFile::parse(std::string_view text) {
    take_lines(split_dos_text(text));
}

void IniFile::take_lines(std::vector<std::string> lines) {
    reset_to_global();
    // Left in the first line, the mark would hide its key.
    byte_order_mark_ = !lines.empty() && lines.front().starts_with(byte_order_mark);
    if (byte_order_mark_) lines.front().erase(0, byte_order_mark.size());
    // A file of the mark alone holds no line: composed again it is the mark
    // alone, not the mark and an empty line.
    if (byte_order_mark_ && lines.size() == 1 && lines.front().empty()) lines.clear();
    for (std::string& line : lines)
        add_line(std::move(line));
    current_ = 0;
}

void IniFile::add_line(std::string text) {
    if (IniSection::is_header(text)) {
        sections_.emplace_back(std::move(text));
        const std::size_t added = sections_.size() - 1;
        const std::optional<std::size_t> earlier = find_section(sections_.back().name());
        // A header that repeats an earlier section continues it: its lines
        // join the first one and the repeated header line is dropped.
        if (earlier && *earlier < added) {
            sections_.pop_back();
            current_ = *earlier;
        } else {
            current_ = added;
        }
        return;
    }
    sections_[current_].lines().emplace_back(std::move(text));
}

std::optional<std::size_t> IniFile::find_section(std::string_view name) const {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].matches(name)) return i;
    return std::nullopt;
}

bool IniFile::select_section(std::string_view name) {
    if (const std::optional<std::size_t> found = find_section(name)) {
        current_ = *found;
        return true;
    }
    sections_.emplace_back("[" + std::string(name) + "]");
    return false;
}

std::optional<std::string> IniFile::value(std::string_view key) const {
    const IniLine* line = sections_[current_].find(key);
    if (!line) return std::nullopt;
    return std::string(line->value());
}

void IniFile::set_value(std::string_view key, std::string_view value) {
    if (key.empty()) return;
    value = one_line(value);
    if (value.empty()) {
        remove_key(key);
        return;
    }
    IniSection& section = sections_[current_];
    if (IniLine* line = section.find(key)) {
        // Rebuilt as "key = value comment": the key keeps the spelling the
        // sysop gave it and the comment stays behind the new value.
        std::string text(line->key());
        text += " = ";
        text += value;
        text += ' ';
        text += line->comment();
        line->set_text(std::move(text));
        return;
    }
    // A new key takes the section's first blank line, and a blank line is
    // added at the end in its place, so a blank line that separates this
    // section from the next one stays where it was.
    auto& lines = section.lines();
    lines.emplace_back(std::string());
    for (IniLine& line : lines) {
        if (line.text().empty()) {
            line.set_text(std::string(key) + " = " + std::string(value));
            break;
        }
    }
}

void IniFile::remove_key(std::string_view key) {
    auto& lines = sections_[current_].lines();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->matches(key)) {
            lines.erase(it);
            return;
        }
    }
}

std::string IniFile::compose() const {
    // A first line that itself begins with the mark (a line that followed a
    // merged [Global] header) gets a mark of its own in front, so that
    // reading the text again takes off only that one.
    const bool first_line_marked =
        !sections_.front().lines().empty() &&
        sections_.front().lines().front().text().starts_with(byte_order_mark);
    std::string text(byte_order_mark_ || first_line_marked ? byte_order_mark : std::string_view());
    // Behind the mark, a file of one empty line reads as the mark alone (see
    // take_lines), so it is written as that: a [Global] header merged away
    // can leave just such a file.
    if (byte_order_mark_ && sections_.size() == 1 && sections_.front().lines().size() == 1 &&
        sections_.front().lines().front().text().empty()) {
        return text;
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i > 0) {
            text += sections_[i].header();
            text += "\r\n";
        }
        for (const IniLine& line : sections_[i].lines()) {
            text += line.text();
            text += "\r\n";
        }
    }
    return text;
}

bool IniFile::save() const {
    return write_ini_text(path_, compose());
}

}  // namespace zelmora
