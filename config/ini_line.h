#pragma once
// One line of an INI file as the engine holds it: the text exactly as read
// (or as composed when a value is changed), plus where its key, value and
// comment lie. The text is the truth; the positions are derived from it
// whenever it is set, so nothing can drift apart.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class IniLine {
  public:
    explicit IniLine(std::string text = {});

    const std::string& text() const { return text_; }
    // Replaces the text and parses it again.
    void set_text(std::string text);

    // A comment line has neither key nor value.
    bool is_comment() const { return !value_start_.has_value(); }
    // The key as spelled in the line; empty for plain words, blank lines and
    // comments.
    std::string_view key() const;
    // The value as a lookup reads it: up to the comment, trailing control
    // characters and blanks removed. Empty for a comment line.
    std::string_view value() const;
    // The comment from its ';' to the end of the text, or empty.
    std::string_view comment() const;
    // Whether a lookup for `wanted` picks this line: the whole key equals it
    // ignoring ASCII case. Lines without a key never match.
    bool matches(std::string_view wanted) const;

    std::size_t key_start() const { return key_start_; }
    std::size_t key_length() const { return key_length_; }
    std::optional<std::size_t> value_start() const { return value_start_; }
    std::optional<std::size_t> comment_start() const { return comment_start_; }

  private:
    void parse();

    std::string text_;
    std::size_t key_start_ = 0;
    std::size_t key_length_ = 0;
    std::optional<std::size_t> value_start_;
    std::optional<std::size_t> comment_start_;
};

}  // namespace zelmora
