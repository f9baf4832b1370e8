#include "bbs/name_hash.h"

namespace zelmora {

std::int32_t name_hash(std::string_view name) {
    std::int32_t h = 0;
    for (const char c : name) {
        std::int32_t byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') byte -= 'a' - 'A';
        // h < 65521, so h * 256 + 255 stays far inside 32 bits.
        h = (h * 256 + byte) % index_slot_count;
    }
    return h;
}

}  // namespace zelmora
