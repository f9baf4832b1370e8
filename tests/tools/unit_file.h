#pragma once
// A systemd unit file read the way systemd reads one, as far as the tests of
// the README's units need: its sections and settings, the specifiers %i, %n
// and %%, and a command line split into its words.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::test {

struct UnitSetting {
    std::string section;
    std::string key;
    std::string value;
};

// The settings in file order; nothing when a line is neither a section
// header, a comment, blank nor KEY=VALUE inside a section.
inline std::optional<std::vector<UnitSetting>> parse_unit(std::string_view text) {
    std::vector<UnitSetting> settings;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) return std::nullopt;
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (section.empty() || eq == std::string_view::npos || eq == 0) return std::nullopt;
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        settings.push_back({section, std::string(key), std::string(value)});
    }
    return settings;
}

// Every value of one key of one section.
inline std::vector<std::string> unit_values(const std::vector<UnitSetting>& settings,
                                            std::string_view section, std::string_view key) {
    std::vector<std::string> values;
    for (const auto& s : settings)
        if (s.section == section && s.key == key) values.push_back(s.value);
    return values;
}

// %i, %n and %% replaced; nothing when another specifier is left, which
// the tests would not know how to expand.
inline std::optional<std::string> expand_specifiers(std::string_view value,
                                                    std::string_view instance,
                                                    std::string_view unit_name) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 1 == value.size()) return std::nullopt;
        const char c = value[++i];
        if (c == 'i') {
            out += instance;
        } else if (c == 'n') {
            out += unit_name;
        } else if (c == '%') {
            out += '%';
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// A command line split as systemd splits ExecStart=: words separated by
// blanks, single and double quotes grouping, a backslash escaping the next
// character. Nothing for an unclosed quote.
inline std::optional<std::vector<std::string>> command_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < line.size()) {
                word += line[++i];
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote != 0) return std::nullopt;
    if (in_word) words.push_back(word);
    return words;
}

}  // namespace zelmora::test
