#pragma once
// One section of an INI file: its header line as read and its lines in file
// order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_line.h"

namespace zelmora {

class IniSection {
  public:
    // `header` is the header line's text, e.g. "[Zelmora]" or "  [ Zelmora ] ; ours".
    explicit IniSection(std::string header);

    // Whether a line read from the file opens a section: after blanks and
    // tabs it begins with '[' and it holds a ']'.
    static bool is_header(std::string_view text);

    const std::string& header() const { return header_; }
    std::string_view name() const;

    // The header's name, ignoring ASCII case, is the beginning of `wanted`.
    // "[Zel]" is thus taken for "Zelmora", and an empty name for anything.
    bool matches(std::string_view wanted) const;

    std::vector<IniLine>& lines() { return lines_; }
    const std::vector<IniLine>& lines() const { return lines_; }

    // The first line whose key matches, or nullptr.
    IniLine* find(std::string_view key);
    const IniLine* find(std::string_view key) const;

  private:
    std::string header_;
    std::size_t name_start_ = 0;
    std::size_t name_length_ = 0;
    std::vector<IniLine> lines_;
};

}  // namespace zelmora
