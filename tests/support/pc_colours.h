#pragma once
// The terminal's number for a PC colour. The terminal numbers colours the
// ANSI way (red 1, blue 4); the PC the other way round (blue 1, red 4).

namespace zelmora::test {

inline int ansi_colour(int pc_colour) {
    static constexpr int map[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    return map[pc_colour & 0x0F];
}

}  // namespace zelmora::test
