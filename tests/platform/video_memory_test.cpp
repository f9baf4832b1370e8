/*
 * Checks the port and column values reported for a colour text screen, and that clearing leaves
 * its last cell a space with attribute 0x07.
 */
#include "platform/video_memory.h"

#include <gtest/gtest.h>

namespace zelmora::platform {
namespace {

TEST(VideoMemory, ColourAdapterLayout) {
    EXPECT_EQ(bios_video_port_low(), 0xD4);
    EXPECT_EQ(bios_column_count(), 80);
    clear_video_memory();
    std::uint8_t* base = video_memory(colour_segment);
    // Row 24, column 79 is the last cell: offset 24 * 160 + 79 * 2.
    std::uint8_t* last = video_address(colour_segment, 24 * 160 + 79 * 2);
    // 3840 for the rows above plus 158.
    EXPECT_EQ(last - base, 3998);
    EXPECT_EQ(last[0], ' ');
    EXPECT_EQ(last[1], 0x07);
}

}  // namespace
}  // namespace zelmora::platform
