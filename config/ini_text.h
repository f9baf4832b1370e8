#pragma once
// Small text helpers of the INI engine. Only the ASCII letters fold, so a
// key spelled with code page 437 letters compares byte for byte: which
// accented letters are one another's case depends on the code page, and a
// key must match the same way whatever the host's locale.

#include <cstddef>
#include <string_view>

namespace zelmora {

inline constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

inline constexpr bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

inline constexpr bool is_blank_or_tab(char c) {
    return c == ' ' || c == '\t';
}

// First position at or after `from` that is neither a blank nor a tab.
inline constexpr std::size_t skip_blanks(std::string_view text, std::size_t from) {
    while (from < text.size() && is_blank_or_tab(text[from]))
        ++from;
    return from;
}

// End of `text` once trailing blanks and tabs before `end` are dropped.
inline constexpr std::size_t trim_blanks_end(std::string_view text, std::size_t start,
                                             std::size_t end) {
    while (end > start && is_blank_or_tab(text[end - 1]))
        --end;
    return end;
}

}  // namespace zelmora
