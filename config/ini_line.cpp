#include "config/ini_line.h"

#include <utility>

#include "config/ini_text.h"

namespace zelmora {

IniLine::IniLine(std::string text) : text_(std::move(text)) {
    parse();
}

void IniLine::set_text(std::string text) {
    text_ = std::move(text);
    parse();
}

void IniLine::parse() {
    const std::string_view t = text_;
    key_start_ = skip_blanks(t, 0);
    key_length_ = 0;
    value_start_.reset();
    comment_start_.reset();

    const std::size_t semicolon = t.find(';');
    if (semicolon != std::string_view::npos) comment_start_ = semicolon;
    if (comment_start_ == key_start_) return;  // a comment line

    // Everything from the ';' on is commentary to a reader, so an '=' that
    // only appears inside the comment does not make the line an entry:
    // "Days Warning ; was = 15" stays a line of words that no lookup takes.
    const std::size_t limit = comment_start_.value_or(t.size());
    const std::size_t equals = t.substr(0, limit).find('=', key_start_);
    if (equals == std::string_view::npos) {
        value_start_ = key_start_;
        return;
    }
    key_length_ = trim_blanks_end(t, key_start_, equals) - key_start_;
    value_start_ = skip_blanks(t, equals + 1);
}

std::string_view IniLine::key() const {
    return std::string_view(text_).substr(key_start_, key_length_);
}

std::string_view IniLine::value() const {
    if (!value_start_) return {};
    const std::string_view t = text_;
    const std::size_t start = *value_start_;
    std::size_t end = comment_start_.value_or(t.size());
    if (end < start) return {};
    while (end > start && static_cast<unsigned char>(t[end - 1]) < 33)
        --end;
    return t.substr(start, end - start);
}

std::string_view IniLine::comment() const {
    if (!comment_start_) return {};
    return std::string_view(text_).substr(*comment_start_);
}

bool IniLine::matches(std::string_view wanted) const {
    if (is_comment() || key_length_ == 0) return false;
    return ascii_iequal(key(), wanted);
}

}  // namespace zelmora
