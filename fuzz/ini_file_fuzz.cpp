// The INI engine on any text. Whatever the file holds, composing what was
// read and reading that again gives the same text (a save of a file loaded
// from a save changes nothing), and a key set to a value reads back with
// that value, before and after such a save.
//
// Input: the file's text, then (after the last 0xFF byte, when there is one)
// a section name, a key and a value separated by 0xFE bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ini_file.h"

namespace {

// Keeps the bytes a sysop could type into that place: printable ASCII,
// without the characters that carry meaning there, and without blanks at
// either end.
std::string usable(std::string_view text, std::string_view forbidden, std::size_t max) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126 || forbidden.find(c) != std::string_view::npos) continue;
        out += c;
    }
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > max) out.resize(max);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void check_value(zelmora::IniFile& ini, const std::string& section, const std::string& key,
                 const std::string& value) {
    if (!ini.select_section(section)) std::abort();
    if (ini.value(key) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.rfind('\xFF');
    const std::string_view text = input.substr(0, split);

    zelmora::IniFile first;
    first.parse(text);
    const std::string composed = first.compose();
    zelmora::IniFile second;
    second.parse(composed);
    if (second.compose() != composed) std::abort();

    if (split == std::string_view::npos) return 0;
    std::string_view edit = input.substr(split + 1);
    const std::size_t a = edit.find('\xFE');
    const std::size_t b = a == std::string_view::npos ? a : edit.find('\xFE', a + 1);
    if (b == std::string_view::npos) return 0;
    const std::string section = usable(edit.substr(0, a), "[];", 40);
    const std::string key = usable(edit.substr(a + 1, b - a - 1), "[]=;", 40);
    const std::string value = usable(edit.substr(b + 1), ";", 100);
    if (section.empty() || key.empty() || value.empty()) return 0;

    // A section that is not there is added by the first select and chosen
    // by the second.
    if (!second.select_section(section) && !second.select_section(section)) std::abort();
    second.set_value(key, value);
    check_value(second, section, key, value);
    zelmora::IniFile saved;
    saved.parse(second.compose());
    check_value(saved, section, key, value);
    return 0;
}
