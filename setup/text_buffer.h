#pragma once
// The editing model behind every field: a bounded text with a cursor.
//
// The text holds at most capacity() characters; the cursor stands between
// characters, 0 .. length(). Words are runs of ASCII letters and digits;
// every other byte separates them.
//
// A text given to set_text that is longer than the capacity is not lost: the
// capacity grows to hold it all (up to 32,767 characters), so the sysop sees
// and edits the whole value, and what he does not edit is saved back as it
// was. The capacity only bounds what he types. A value whose width is fixed
// (a text bound for a record field) turns that off with
// set_keeps_whole(false) and is cut to the capacity.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class TextBuffer {
  public:
    explicit TextBuffer(int capacity);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Replaces the text (the capacity grown to hold it while keeps_whole);
    // the cursor goes to its end.
    void set_text(std::string_view text);
    void clear();
    // Drops trailing white space from the stored text itself, puts the cursor
    // back (clamped) and answers the text.
    std::string_view trimmed_text();
    // Deletes up to n characters at the cursor; the cursor stays.
    void delete_chars(int n);
    // Inserts as many of the n characters of s as still fit; the cursor stays.
    void insert_chars(const char* s, int n);
    void insert_char(char c);
    void set_cursor(int p);
    void word_left();
    void word_right();
    // Deletes from the cursor to where word_right would stop.
    void delete_word();
    void home();
    void end();
    void cursor_right();
    void cursor_left();
    void backspace();
    // The stored text, untrimmed.
    std::string_view buffer() const;
    int cursor() const;
    int length() const;
    // New capacity; the text is kept as far as it fits, the cursor at its end.
    void set_capacity(int n);

    int capacity() const { return capacity_; }
    // Whether set_text grows to keep a longer text whole (the default) or
    // cuts it.
    void set_keeps_whole(bool on) { keeps_whole_ = on; }
    bool keeps_whole() const { return keeps_whole_; }

  private:
    // The character at a position, 0 .. length(); positions are never
    // negative.
    char char_at(int position) const { return storage_[static_cast<std::size_t>(position)]; }

    std::vector<char> storage_;  // capacity + 1 bytes, zero after the text
    int cursor_ = 0;
    int length_ = 0;
    int capacity_ = 0;
    bool keeps_whole_ = true;
};

// A word character: an ASCII letter or digit.
bool is_word_char(char c);
// Blank, tab, line feed, vertical tab, form feed or carriage return.
bool is_white_space(char c);

}  // namespace zelmora
