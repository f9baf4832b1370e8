/*
 * Puts names into one filed form and compares them, folding ASCII letters by hand so that the
 * locale has no say and other bytes stay as they are.
 */
#include "bbs/user_name.h"

#include <string_view>

namespace zelmora {
namespace {

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void normalize_user_name(std::string& name) {
    const auto last = name.find_last_not_of(' ');
    // Empty and all-blank names end here, so the search for a first non-blank below cannot fail.
    if (last == std::string::npos) {
        name.clear();
        return;
    }
    name.erase(last + 1);
    name.erase(0, name.find_first_not_of(' '));
    bool word_start = true;
    for (char& c : name) {
        if (c == ' ') {
            word_start = true;
        } else {
            // Any non-blank uses up the word start, so "(BOB" becomes "(bob".
            c = word_start ? ascii_upper(c) : ascii_lower(c);
            word_start = false;
        }
    }
}

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    // Equal lengths keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

}  // namespace zelmora
