#include "platform/key_decoder.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"

namespace zelmora::platform {

namespace {

constexpr char esc = '\x1b';

// The extended keys and their PC codes, plain and with Shift, Ctrl and Alt.
enum BaseKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, F1 };

struct ModifiedCodes {
    int plain, shift, ctrl, alt;
};

constexpr ModifiedCodes cursor_codes[] = {
    {328, 328, 397, 408},  // Up
    {336, 336, 401, 416},  // Down
    {331, 331, 371, 411},  // Left
    {333, 333, 372, 413},  // Right
    {327, 327, 375, 407},  // Home
    {335, 335, 373, 415},  // End
    {329, 329, 388, 409},  // Page Up
    {337, 337, 374, 417},  // Page Down
    {338, 338, 402, 418},  // Ins
    {339, 339, 403, 419},  // Del
};

// xterm's modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl); Ctrl counts
// most, as on the PC where Ctrl+Alt+key is not a distinct code.
int with_modifiers(const ModifiedCodes& codes, int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) return codes.ctrl;
    if (bits & 2) return codes.alt;
    if (bits & 1) return codes.shift;
    return codes.plain;
}

// key is F1 + n for the function key n + 1 (0-11).
int key_code(int key, int modifier) {
    if (key < F1) return with_modifiers(cursor_codes[key], modifier);
    const int n = key - F1;
    if (n < 10) return with_modifiers({315 + n, 340 + n, 350 + n, 360 + n}, modifier);
    return with_modifiers({389 + n - 10, 391 + n - 10, 393 + n - 10, 395 + n - 10}, modifier);
}

// Keys of the VT220 form Esc [ n ~.
int tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return Home;
        case 2:
            return Insert;
        case 3:
            return Delete;
        case 4:
        case 8:
            return End;
        case 5:
            return PageUp;
        case 6:
            return PageDown;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return F1 + n - 11;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return F1 + n - 12;
        case 23:
        case 24:
            return F1 + n - 13;
        default:
            return -1;
    }
}

// The key of a final letter shared by the CSI and SS3 forms; -1 if none.
int letter_key(char final) {
    switch (final) {
        case 'A':
            return Up;
        case 'B':
            return Down;
        case 'C':
            return Right;
        case 'D':
            return Left;
        case 'H':
            return Home;
        case 'F':
            return End;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return F1 + (final - 'P');
        default:
            return -1;
    }
}

// The length of the UTF-8 character a byte starts; 0 for a byte that
// starts none.
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xF8) return 0;
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view bytes, int code) {
    if (bytes.size() < 2 || bytes[0] != esc) return;
    table_.emplace_back(std::string(bytes), code);
}

void KeyDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    decode();
}

int KeyDecoder::next_key() {
    if (keys_.empty()) return 0;
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::clear() {
    buffer_.clear();
    keys_.clear();
}

void KeyDecoder::emit(int code) {
    if (code != 0) keys_.push_back(code);
}

void KeyDecoder::decode() {
    while (!buffer_.empty()) {
        const auto c = static_cast<unsigned char>(buffer_[0]);
        if (c == static_cast<unsigned char>(esc)) {
            std::size_t length = 0;
            int code = 0;
            switch (match_escape(length, code)) {
                case Match::Complete:
                    emit(code);
                    buffer_.erase(0, length);
                    continue;
                case Match::Incomplete:
                    return;
                case Match::None:
                    take_escape_prefix();
                    continue;
            }
        }
        if (c < 0x80) {
            // Ctrl-C is Ctrl-Break, which acts as Esc; DEL is what most
            // terminals send for Backspace; NUL is never a key.
            if (c == 0x03) {
                emit(27);
            } else if (c == 0x7F) {
                emit(8);
            } else {
                emit(c);
            }
            buffer_.erase(0, 1);
            continue;
        }
        // A UTF-8 character: typed accented letters and the like become their
        // code page 437 byte; anything it cannot show is dropped.
        std::size_t length = utf8_length(c);
        if (length == 0) {
            buffer_.erase(0, 1);
            continue;
        }
        if (buffer_.size() < length) return;
        char32_t value = c & (0x7F >> length);
        bool valid = true;
        for (std::size_t i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(buffer_[i]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                length = i;
                break;
            }
            value = (value << 6) | (b & 0x3F);
        }
        if (valid) {
            // Only the upper half: a typed picture character must not turn
            // into a control key.
            if (auto ch = unicode_to_cp437(value); ch && *ch >= 0x80) emit(*ch);
        }
        buffer_.erase(0, length);
    }
}

void KeyDecoder::take_escape_prefix() {
    // A terminal sends Alt plus any key as Esc and the key in one write:
    // Alt+Enter is Esc CR, and taking that for Esc and then Enter would
    // answer the question Esc opens. So whatever follows the Esc is that key
    // with Alt, and the keyboard layer drops the ones that have no PC code.
    // Only a second Esc, and Ctrl-C (Ctrl-Break, which always acts as Esc),
    // are keys of their own: Esc, and whatever followed is decoded as typed.
    const bool alone = buffer_.size() < 2;
    const unsigned char next = alone ? 0 : static_cast<unsigned char>(buffer_[1]);
    if (alone || next == static_cast<unsigned char>(esc) || next == 0x03) {
        emit(27);
        buffer_.erase(0, 1);
        return;
    }
    if (next >= 0x80) {
        // Alt plus a typed character beyond ASCII: no PC key has it, and the
        // rest of a split character is no key either.
        buffer_.erase(0, std::min(buffer_.size(), 1 + std::max<std::size_t>(1, utf8_length(next))));
        return;
    }
    emit(alt_flag | next);
    buffer_.erase(0, 2);
}

void KeyDecoder::resolve_pending() {
    while (!buffer_.empty()) {
        if (buffer_[0] != esc) {
            // The start of a UTF-8 character whose rest never came.
            buffer_.clear();
            break;
        }
        if (buffer_.size() <= 2) {
            // Esc alone, or Esc and one key: Esc, or Alt plus the key.
            if (buffer_.size() == 1) {
                emit(27);
                buffer_.clear();
            } else {
                take_escape_prefix();
            }
        } else {
            // A sequence torn in the middle: nothing sensible to type.
            buffer_.clear();
        }
        decode();
    }
}

KeyDecoder::Match KeyDecoder::match_escape(std::size_t& length, int& code) const {
    if (buffer_.size() < 2) return Match::Incomplete;
    const Match table = match_table(length, code);
    if (table != Match::None) return table;
    if (buffer_[1] == '[') return match_csi(length, code);
    if (buffer_[1] == 'O') return match_ss3(length, code);
    // Alt plus a character beyond ASCII waits for the whole character.
    const std::size_t character = utf8_length(static_cast<unsigned char>(buffer_[1]));
    if (character > 0 && buffer_.size() < 1 + character) return Match::Incomplete;
    return Match::None;
}

KeyDecoder::Match KeyDecoder::match_table(std::size_t& length, int& code) const {
    bool longer_possible = false;
    std::size_t best = 0;
    for (const auto& [bytes, key] : table_) {
        if (bytes.size() > buffer_.size()) {
            if (bytes.compare(0, buffer_.size(), buffer_) == 0) longer_possible = true;
        } else if (buffer_.compare(0, bytes.size(), bytes) == 0 && bytes.size() > best) {
            best = bytes.size();
            code = key;
        }
    }
    if (longer_possible) return Match::Incomplete;
    if (best == 0) return Match::None;
    length = best;
    return Match::Complete;
}

KeyDecoder::Match KeyDecoder::match_csi(std::size_t& length, int& code) const {
    // Esc [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final (0x40-0x7E)
    std::size_t i = 2;
    if (i >= buffer_.size()) return Match::Incomplete;
    if (buffer_[i] == '[') {
        // The Linux console's F1-F5: Esc [ [ A to Esc [ [ E.
        if (i + 1 >= buffer_.size()) return Match::Incomplete;
        const char final = buffer_[i + 1];
        length = i + 2;
        code = (final >= 'A' && final <= 'E') ? key_code(F1 + (final - 'A'), 1) : 0;
        return Match::Complete;
    }
    const bool private_marker = buffer_[i] >= 0x3C && buffer_[i] <= 0x3F;
    int params[2] = {0, 0};
    int param_count = 0;
    for (; i < buffer_.size(); ++i) {
        const auto b = static_cast<unsigned char>(buffer_[i]);
        if (b >= '0' && b <= '9') {
            if (param_count < 2 && params[param_count] < 10000) {
                params[param_count] = params[param_count] * 10 + (b - '0');
            }
        } else if (b == ';') {
            ++param_count;
        } else if (b < 0x3A || b > 0x3F) {
            break;  // ':' sub-parameters and private markers only count in the length
        }
    }
    // rxvt ends its Shift keys in '$', an intermediate byte by the standard;
    // no key of another terminal has '$' there, so it is taken as the final.
    const auto rxvt_shift = [&](std::size_t at) {
        return !private_marker && at < buffer_.size() && buffer_[at] == '$';
    };
    for (; i < buffer_.size() && !rxvt_shift(i); ++i) {
        const auto b = static_cast<unsigned char>(buffer_[i]);
        if (b < 0x20 || b > 0x2F) break;
    }
    if (i >= buffer_.size()) return Match::Incomplete;
    const auto final = static_cast<unsigned char>(buffer_[i]);
    if (!rxvt_shift(i) && (final < 0x40 || final > 0x7E)) return Match::None;
    length = i + 1;
    code = 0;
    if (private_marker) return Match::Complete;

    const int first = params[0] == 0 ? 1 : params[0];
    const int modifier = params[1] == 0 ? 1 : params[1];
    int key = -1;
    int mod = modifier;
    switch (final) {
        case 'Z':
            code = 271;  // Shift-Tab
            return Match::Complete;
        case '~':
            key = tilde_key(first);
            break;
        case '^':  // rxvt: the same keys with Ctrl
            key = tilde_key(first);
            mod = 5;
            break;
        case '$':  // rxvt: with Shift
            key = tilde_key(first);
            mod = 2;
            break;
        case '@':  // rxvt: with Ctrl and Shift
            key = tilde_key(first);
            mod = 6;
            break;
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt's Shift+arrows
            key = letter_key(static_cast<char>(final - 'a' + 'A'));
            mod = 2;
            break;
        default:
            key = letter_key(static_cast<char>(final));
            break;
    }
    if (key >= 0) code = key_code(key, mod);
    return Match::Complete;
}

KeyDecoder::Match KeyDecoder::match_ss3(std::size_t& length, int& code) const {
    // Esc O [modifier digit] final
    std::size_t i = 2;
    if (i >= buffer_.size()) return Match::Incomplete;
    int modifier = 1;
    if (buffer_[i] >= '1' && buffer_[i] <= '9') {
        modifier = buffer_[i] - '0';
        ++i;
        if (i >= buffer_.size()) return Match::Incomplete;
    }
    const char final = buffer_[i];
    length = i + 1;
    code = 0;
    if (final >= 'a' && final <= 'd') {
        // rxvt's Ctrl+arrows.
        code = key_code(letter_key(static_cast<char>(final - 'a' + 'A')), 5);
    } else if (final >= 'p' && final <= 'y') {
        code = '0' + (final - 'p');  // the keypad in application mode
    } else if (final == 'M') {
        code = 13;
    } else {
        static constexpr std::string_view keypad_symbols = "j*k+m-n.o/X=";
        for (std::size_t k = 0; k < keypad_symbols.size(); k += 2) {
            if (keypad_symbols[k] == final)
                code = static_cast<unsigned char>(keypad_symbols[k + 1]);
        }
        if (code == 0) {
            const int key = letter_key(final);
            if (key >= 0) code = key_code(key, modifier);
        }
    }
    return Match::Complete;
}

}  // namespace zelmora::platform
