#pragma once
// Which text video segment the display uses.

#include <cstdint>

namespace zelmora {

// 0xB800 on a colour adapter (BIOS video port low byte 0xD4), else 0xB000.
// Asked afresh whenever a window is placed or a snapshot taken, never cached,
// so that a change of adapter is followed.
std::uint16_t video_segment();

}  // namespace zelmora
