#pragma once
// Turns the bytes a terminal sends into the PC's key codes.
//
// A key code is a character (1-255, code page 437) or 256 plus the PC scan
// code of an extended key (F1 is 315, Left 331). Terminals send most keys as
// escape sequences, and several forms of the same key exist (xterm's normal
// and application cursor modes, the VT220 "~" keys, rxvt's, the Linux
// console's); the decoder knows the common ones by their structure and takes
// the terminal's own from terminfo on top. A lone Esc can only be told from
// the start of a sequence by the pause after it, so the caller reports when
// that pause has passed (`resolve_pending`).
//
// Alt plus a key arrives as Esc followed by the key (Alt+Enter is Esc CR);
// any ASCII key after an Esc is delivered as `alt_flag | character`, for the
// keyboard layer to give its PC code or drop it. Ctrl-C is this host's Ctrl-Break and arrives as
// Esc. Unknown escape sequences (F11 on odd terminals, focus reports) are swallowed whole rather
// than typed as characters.

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelmora::platform {

class KeyDecoder {
  public:
    // Set on Alt plus an ASCII key; the low byte is the character.
    static constexpr int alt_flag = 0x10000;

    // A sequence this terminal sends for a key (from terminfo); it wins over
    // the built-in forms. Sequences that do not begin with Esc are ignored.
    void add_sequence(std::string_view bytes, int code);

    // Takes what the terminal sent; complete keys become available at once.
    void feed(std::string_view bytes);
    // The input ends in what may be the start of a sequence (or a split
    // UTF-8 character): wait a moment before deciding.
    bool pending() const { return !buffer_.empty(); }
    // The pause is over: what is pending is taken as it stands (a lone Esc is
    // Esc, Esc plus a key is Alt plus that key, a torn sequence is dropped).
    void resolve_pending();

    bool has_key() const { return !keys_.empty(); }
    // The next decoded key; 0 when there is none.
    int next_key();
    // Drops everything, decoded or pending.
    void clear();

  private:
    enum class Match { Complete, Incomplete, None };
    void decode();
    // Tries the buffer's start as an escape sequence.
    Match match_escape(std::size_t& length, int& code) const;
    Match match_table(std::size_t& length, int& code) const;
    Match match_csi(std::size_t& length, int& code) const;
    Match match_ss3(std::size_t& length, int& code) const;
    // Esc followed by something that is no sequence.
    void take_escape_prefix();
    void emit(int code);

    std::string buffer_;
    std::deque<int> keys_;
    std::vector<std::pair<std::string, int>> table_;
};

}  // namespace zelmora::platform
