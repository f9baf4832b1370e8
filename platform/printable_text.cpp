#include "platform/printable_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace zelmora::platform {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (0 when it is
// none), and the code point it encodes.
std::size_t utf8_sequence(std::string_view s, char32_t& code) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t length;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool environment_is_utf8() {
    // Asked of the environment, not of the program's own locale, which stays
    // "C" until the screen starts.
    static const bool utf8 = [] {
        locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) return false;
        const char* codeset = nl_langinfo_l(CODESET, locale);
        const bool yes = codeset != nullptr &&
                         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        freelocale(locale);
        return yes;
    }();
    return utf8;
}

}  // namespace

std::string printable_text(std::string_view text) {
    return printable_text(text, environment_is_utf8());
}

std::string printable_text(std::string_view text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto b = static_cast<unsigned char>(text[0]);
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) {
            out += '?';
            text.remove_prefix(1);
            continue;
        }
        char32_t code = 0;
        const std::size_t length = utf8 && b >= 0x80 ? utf8_sequence(text, code) : 0;
        if (length == 0) {
            // Plain ASCII, or a high byte above the C1 range outside UTF-8
            // (code page 437 or Latin-1 text): printable either way.
            out += text[0];
            text.remove_prefix(1);
        } else if (code >= 0x80 && code <= 0x9F) {
            out += '?';
            text.remove_prefix(length);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace zelmora::platform
