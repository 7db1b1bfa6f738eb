// Drawing on the ZX81 screen without a window: the line of pixels between two pointer
// positions, and where each pixel lies in the map.
#include "model/pixel_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavrin {
namespace {

// Lines in every direction, short and long, across cells and the whole picture.
TEST(PixelLine, JoinsBothEndsWithNoGapAndStaysOnTheLine) {
    const struct {
        ScreenPixel from, to;
    } lines[] = {
        {{5, 5}, {5, 5}},  {{0, 0}, {255, 191}}, {{255, 0}, {0, 191}}, {{3, 9}, {60, 9}},
        {{60, 9}, {3, 9}}, {{7, 0}, {7, 100}},   {{7, 100}, {7, 0}},   {{6, 6}, {17, 9}},
        {{17, 9}, {6, 6}}, {{0, 10}, {3, 190}},  {{200, 4}, {10, 7}},  {{8, 8}, {15, 15}},
    };
    for (const auto& t : lines) {
        SCOPED_TRACE(testing::Message() << "(" << t.from.x << "," << t.from.y << ") to (" << t.to.x
                                        << "," << t.to.y << ")");
        const std::vector<ScreenPixel> line = Pixel_Line(t.from, t.to);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front(), t.from);
        EXPECT_EQ(line.back(), t.to);
        const int dx = t.to.x - t.from.x, dy = t.to.y - t.from.y;
        // One pixel a step along the longer axis: no gap, and no pixel twice.
        EXPECT_EQ(line.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
        for (std::size_t i = 1; i < line.size(); ++i) {
            EXPECT_LE(std::abs(line[i].x - line[i - 1].x), 1) << i;
            EXPECT_LE(std::abs(line[i].y - line[i - 1].y), 1) << i;
        }
        const double length = std::hypot(dx, dy);
        for (ScreenPixel p : line) {
            const double off =
                length == 0 ? 0 : std::abs(dx * (p.y - t.from.y) - dy * (p.x - t.from.x)) / length;
            EXPECT_LE(off, 0.75) << p.x << "," << p.y;
        }
    }
}

// Ink as seen: a map bit set shows ink in a plain cell and paper in an inverse one, and painting
// sets the bit so that the screen shows the colour asked for, in every cell with that character.
TEST(PixelLine, PaintsTheMapBitBehindWhatTheScreenShows) {
    ScreenCodes codes{};
    codes[0] = 5;       // cell (0,0): character 5
    codes[1] = 5 + 128; // cell (0,1): its inverse
    codes[33] = 63;     // cell (1,1): the last character
    const struct {
        ScreenPixel p;
        bool ink;
        std::size_t byte;
        std::uint8_t map_byte; // after, from 0
    } cases[] = {
        {{0, 0}, true, 40, 0x80},  {{7, 3}, true, 43, 0x01},  {{8, 0}, true, 40, 0x00},
        {{9, 2}, false, 42, 0x40}, {{11, 7}, true, 47, 0x00}, {{15, 15}, true, 511, 0x01},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.p.x << "," << t.p.y);
        std::vector<std::uint8_t> map(512, 0);
        EXPECT_EQ(Map_Bit_Of(codes, t.p).byte, t.byte);
        Paint_Pixel(map, codes, t.p, t.ink);
        EXPECT_EQ(map[t.byte], t.map_byte);
        EXPECT_EQ(Shown_Ink(map, codes, t.p), t.ink);
        EXPECT_EQ(std::count_if(map.begin(), map.end(), [](auto b) { return b != 0; }),
                  t.map_byte != 0 ? 1 : 0); // nothing else changed
    }
    // The same bit seen from the plain and the inverse cell: always opposite colours.
    std::vector<std::uint8_t> map(512, 0);
    Paint_Pixel(map, codes, {2, 4}, true);
    EXPECT_TRUE(Shown_Ink(map, codes, {2, 4}));
    EXPECT_FALSE(Shown_Ink(map, codes, {10, 4}));
    // A map too short for the character: paper, and nothing written.
    std::vector<std::uint8_t> short_map(100, 0);
    Paint_Pixel(short_map, codes, {15, 15}, true);
    EXPECT_EQ(short_map, std::vector<std::uint8_t>(100, 0));
    EXPECT_FALSE(Shown_Ink(short_map, codes, {15, 15}));
}

} // namespace
} // namespace tavrin
