#include "platform/video_memory.h"

#include <array>

namespace zelmora::platform {

namespace {
// One process-wide screen, as on the PC.
std::array<std::uint8_t, video_bytes> g_video = [] {
    std::array<std::uint8_t, video_bytes> v{};
    for (std::size_t i = 0; i < v.size(); i += 2) {
        v[i] = ' ';
        v[i + 1] = 0x07;
    }
    return v;
}();
}  // namespace

std::uint8_t bios_video_port_low() { return 0xD4; }

std::uint16_t bios_column_count() { return screen_columns; }

std::uint8_t* video_memory(std::uint16_t /*segment*/) { return g_video.data(); }

void clear_video_memory() {
    for (std::size_t i = 0; i < g_video.size(); i += 2) {
        g_video[i] = ' ';
        g_video[i + 1] = 0x07;
    }
}

}  // namespace zelmora::platform
