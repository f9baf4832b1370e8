#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::platform {
namespace {

TEST(TerminalColours, DepthFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(colour_depth_for(256, 65536), ColourDepth::Sixteen);
    EXPECT_EQ(colour_depth_for(16, 256), ColourDepth::Eight);  // pair 0 is not ours
    EXPECT_EQ(colour_depth_for(8, 64), ColourDepth::Eight);
    EXPECT_EQ(colour_depth_for(8, 63), ColourDepth::None);
    EXPECT_EQ(colour_depth_for(0, 0), ColourDepth::None);
}

TEST(TerminalColours, EveryAttributeGetsAPairThatExists) {
    for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
        std::set<int> pairs;
        for (int attr = 0; attr < 256; ++attr) {
            const CellLook look = cell_look(depth, static_cast<std::uint8_t>(attr));
            EXPECT_GE(look.pair, 1) << attr;
            EXPECT_LE(look.pair, colour_pairs_needed(depth)) << attr;
            pairs.insert(look.pair);
        }
        // Sixteen: every combination its own pair; eight: all 63.
        EXPECT_EQ(static_cast<int>(pairs.size()), colour_pairs_needed(depth));
    }
}

TEST(TerminalColours, WithEightColoursNoTextVanishesIntoItsBackground) {
    // Bold does not brighten on these terminals: wherever the PC shows two
    // different colours, the terminal must too.
    for (int attr = 0; attr < 256; ++attr) {
        const int fg = attr & 0x0F;
        const int bg = attr >> 4;
        if (fg == bg) continue;  // invisible on the PC as well
        const CellLook look = cell_look(ColourDepth::Eight, static_cast<std::uint8_t>(attr));
        EXPECT_NE(look.foreground, look.background) << attr;
        EXPECT_FALSE(look.blank) << attr;
    }
    // The boxes' white on light grey: black on light grey.
    const CellLook box = cell_look(ColourDepth::Eight, 0x7F);
    EXPECT_EQ(box.foreground, 0);
    EXPECT_EQ(box.background, 7);
}

TEST(TerminalColours, MonochromeKeepsBarsApartFromText) {
    const CellLook text = cell_look(ColourDepth::None, 0x07);
    const CellLook bright = cell_look(ColourDepth::None, 0x0F);
    const CellLook bar = cell_look(ColourDepth::None, 0x70);
    const CellLook blue = cell_look(ColourDepth::None, 0x1F);
    EXPECT_FALSE(text.reverse);
    EXPECT_FALSE(text.bold);
    EXPECT_TRUE(bright.bold);
    EXPECT_TRUE(bar.reverse);
    EXPECT_FALSE(blue.reverse);
    EXPECT_TRUE(cell_look(ColourDepth::None, 0x00).blank);
}

}  // namespace
}  // namespace zelmora::platform
