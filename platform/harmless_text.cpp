#include "platform/harmless_text.h"

namespace zelmora::platform {

std::string harmless_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

}  // namespace zelmora::platform
