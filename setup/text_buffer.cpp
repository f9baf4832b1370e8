/*
 * Holds one line of editable text with a cursor, where 0 <= cursor <= length <= capacity. Text
 * changes go through insert_chars() and delete_chars(), which work at the cursor and leave it in
 * place, so callers move it before or after. The storage has one cell more than the capacity, for
 * a closing zero.
 */
#include "setup/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace zelmora {

namespace {
// Lengths and positions stay below 32,768: far more than any line of the
// configuration file a value comes from.
constexpr int largest_capacity = 0x7FFF;

// A negative size becomes 0 and 40,000 becomes 32,767.
int clamp_capacity(int n) {
    return std::clamp(n, 0, largest_capacity);
}
}  // namespace

// Plain ASCII letters and digits only; an underscore or accented letter ends a word.
bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

TextBuffer::TextBuffer(int capacity)
    : storage_(static_cast<std::size_t>(clamp_capacity(capacity)) + 1, '\0'),
      capacity_(clamp_capacity(capacity)) {}

void TextBuffer::set_text(std::string_view text) {
    // A longer text is a value read from the configuration file: the field
    // grows to hold all of it, so that End reaches its end and an edit
    // changes only what the sysop edits.
    if (keeps_whole_ && text.size() > static_cast<std::size_t>(capacity_)) {
        set_capacity(static_cast<int>(std::min<std::size_t>(text.size(), largest_capacity)));
    }
    // The text must not be a view of this buffer's own storage, which is wiped here.
    clear();
    insert_chars(text.data(),
                 static_cast<int>(std::min(text.size(), static_cast<std::size_t>(capacity_))));
    end();
}

void TextBuffer::clear() {
    // delete_chars() removes from the cursor onwards, so it has to start at 0.
    home();
    delete_chars(length_);
}

// Really removes the trailing blanks: "AB  " with the cursor at 4 becomes "AB" with the cursor at
// 2. Leading blanks stay.
std::string_view TextBuffer::trimmed_text() {
    const int kept = cursor_;
    end();
    while (cursor_ > 0 && is_white_space(char_at(cursor_ - 1)))
        --cursor_;
    delete_chars(length_ - cursor_);
    set_cursor(kept);
    return buffer();
}

void TextBuffer::delete_chars(int n) {
    n = std::min(n, length_ - cursor_);
    if (n <= 0) return;
    char* at = storage_.data() + cursor_;
    // With "ABCDE", the cursor at 1 and n = 2, "DE" moves down to give "ADE"; the ranges may
    // overlap, hence memmove.
    std::memmove(at, at + n, static_cast<std::size_t>(length_ - cursor_ - n));
    length_ -= n;
    std::fill(storage_.begin() + length_, storage_.end(), '\0');
}

void TextBuffer::insert_chars(const char* s, int n) {
    // What does not fit is dropped: "XYZ" put at 1 into "ABC" with capacity 5 gives "AXYBC".
    n = std::min(n, capacity_ - length_);
    if (n <= 0) return;
    char* at = storage_.data() + cursor_;
    std::memmove(at + n, at, static_cast<std::size_t>(length_ - cursor_));
    std::memcpy(at, s, static_cast<std::size_t>(n));
    length_ += n;
    storage_.data()[length_] = '\0';
}

void TextBuffer::insert_char(char c) {
    insert_chars(&c, 1);
}

void TextBuffer::set_cursor(int p) {
    cursor_ = std::clamp(p, 0, length_);
}

void TextBuffer::word_left() {
    if (cursor_ <= 0) return;
    while (cursor_ > 0 && !is_word_char(char_at(cursor_ - 1)))
        --cursor_;
    while (cursor_ > 0 && is_word_char(char_at(cursor_ - 1)))
        --cursor_;
}

// In "ab, cd" this goes from 0 to 4, past the word and what follows it.
void TextBuffer::word_right() {
    if (cursor_ >= length_) return;
    while (cursor_ < length_ && is_word_char(char_at(cursor_)))
        ++cursor_;
    while (cursor_ < length_ && !is_word_char(char_at(cursor_)))
        ++cursor_;
}

void TextBuffer::delete_word() {
    const int from = cursor_;
    word_right();
    const int to = cursor_;
    // Back to the start, since the deletion runs forward from the cursor.
    cursor_ = from;
    delete_chars(to - from);
}

void TextBuffer::home() {
    cursor_ = 0;
}

void TextBuffer::end() {
    cursor_ = length_;
}

void TextBuffer::cursor_right() {
    if (cursor_ < length_) ++cursor_;
}

void TextBuffer::cursor_left() {
    if (cursor_ > 0) --cursor_;
}

void TextBuffer::backspace() {
    if (cursor_ <= 0) return;
    cursor_left();
    delete_chars(1);
}

std::string_view TextBuffer::buffer() const {
    return {storage_.data(), static_cast<std::size_t>(length_)};
}

int TextBuffer::cursor() const {
    return cursor_;
}

int TextBuffer::length() const {
    return length_;
}

// Cutting "ABCDE" to 3 keeps "ABC". The cursor goes to the end of the kept text, and views from
// buffer() no longer hold.
void TextBuffer::set_capacity(int n) {
    n = clamp_capacity(n);
    const int kept = std::min(length_, n);
    std::vector<char> fresh(static_cast<std::size_t>(n) + 1, '\0');
    std::copy_n(storage_.begin(), kept, fresh.begin());
    storage_ = std::move(fresh);
    capacity_ = n;
    length_ = kept;
    cursor_ = kept;
}

}  // namespace zelmora
