#pragma once
// What the configuration check found: one line per item, as it goes, and the
// reasons a run would not start, repeated at the end where a sysop looks.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class CheckReport {
  public:
    // "<label>: <text>", one line.
    void item(std::string_view label, std::string_view text);
    // An item that stops the run: its line, and the reason kept for the end.
    void problem(std::string_view label, std::string_view text);
    // The same with the reason said otherwise at the end, where the line's
    // context is gone.
    void problem(std::string_view label, std::string_view text, std::string_view reason);

    // Another report's lines and reasons after these, as if added here.
    void append(const CheckReport& other);

    bool passed() const { return reasons_.empty(); }

    // Every line, then the verdict and the reasons, made printable for the
    // terminal's character set. The exit code: 0 when a run would start, 1
    // otherwise.
    int print(std::FILE* out) const;

  private:
    std::vector<std::string> lines_;
    std::vector<std::string> reasons_;
};

}  // namespace zelmora
