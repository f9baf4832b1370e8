#include "config/ini_file.h"

#include <utility>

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

void IniFile::reset_to_global() {
    sections_.clear();
    sections_.emplace_back("[Global]");
    current_ = 0;
}

int IniFile::load(std::string_view path) {
    reset_to_global();
    path_ = std::string(path);
    std::string text;
    if (!read_ini_text(path_, text)) return 1;
    parse(text);
    return 0;
}

void IniFile::parse(std::string_view text) {
    reset_to_global();
    // Left in the first line, the mark would hide its key.
    byte_order_mark_ = text.starts_with(byte_order_mark);
    if (byte_order_mark_) text.remove_prefix(byte_order_mark.size());
    const std::size_t eof = text.find('\x1a');
    if (eof != std::string_view::npos) text = text.substr(0, eof);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t line_end = end;
        if (line_end > pos && end < text.size() && text[line_end - 1] == '\r') --line_end;
        add_line(std::string(text.substr(pos, line_end - pos)));
        pos = next;
    }
    current_ = 0;
}

void IniFile::add_line(std::string text) {
    if (IniSection::is_header(text)) {
        sections_.emplace_back(std::move(text));
        const std::size_t added = sections_.size() - 1;
        const int earlier = find_section(sections_.back().name());
        // A header that repeats an earlier section continues it: its lines
        // join the first one and the repeated header line is dropped.
        if (earlier >= 0 && static_cast<std::size_t>(earlier) < added) {
            sections_.pop_back();
            current_ = static_cast<std::size_t>(earlier);
        } else {
            current_ = added;
        }
        return;
    }
    sections_[current_].lines().emplace_back(std::move(text));
}

int IniFile::find_section(std::string_view name) const {
    for (std::size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].matches(name)) return static_cast<int>(i);
    return -1;
}

int IniFile::select_section(std::string_view name) {
    if (sections_.empty()) reset_to_global();
    const int found = find_section(name);
    if (found >= 0) {
        current_ = static_cast<std::size_t>(found);
        return found + 1;
    }
    sections_.emplace_back("[" + std::string(name) + "]");
    return 0;
}

bool IniFile::get_value(std::string_view key, std::string& value, std::size_t max) const {
    if (sections_.empty()) return false;
    const IniLine* line = sections_[current_].find(key);
    if (!line) return false;
    value = std::string(line->value().substr(0, max));
    return true;
}

void IniFile::set_value(std::string_view key, std::string_view value) {
    if (sections_.empty()) reset_to_global();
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
    if (sections_.empty()) return;
    auto& lines = sections_[current_].lines();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (it->matches(key)) {
            lines.erase(it);
            return;
        }
    }
}

std::string IniFile::compose() const {
    std::string text(byte_order_mark_ ? byte_order_mark : std::string_view());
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

int IniFile::save() {
    return write_ini_text(path_, compose()) ? 0 : 1;
}

void IniFile::clear() {
    path_.clear();
    byte_order_mark_ = false;
    sections_.clear();
    current_ = 0;
}

}  // namespace zelmora
