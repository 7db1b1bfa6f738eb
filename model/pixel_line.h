#pragma once

#include "model/zx81_screen.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// A pixel of the ZX81's picture: x 0..kScreenWidth-1 from the left, y 0..kScreenHeight-1 from
// the top.
struct ScreenPixel {
    int x = 0;
    int y = 0;
    friend bool operator==(ScreenPixel, ScreenPixel) = default;
};

// The pixel numbered index (0..kScreenWidth * kScreenHeight - 1), row by row.
constexpr ScreenPixel Pixel_Of(int index) {
    return {index % kScreenWidth, index / kScreenWidth};
}

// Every pixel of the straight line from one pixel to another, both ends included, each touching
// the one before (at a side or a corner), so that a line drawn fast has no gap.
std::vector<ScreenPixel> Pixel_Line(ScreenPixel from, ScreenPixel to);

// Where a pixel of the picture lies in the map: the character its cell shows, the byte of the
// map and the bit in it; inverse when the cell shows the character in inverse video, where ink
// on the screen is a 0 in the map.
struct MapBit {
    int c = 0;             // 0..63
    std::size_t byte = 0;  // 8c + row
    std::uint8_t mask = 0; // bit 7 is the leftmost pixel
    bool inverse = false;
};

// Pixels outside the picture have no place: the caller keeps to 0..255 x 0..191.
MapBit Map_Bit_Of(const ScreenCodes& codes, ScreenPixel p);

// The pixel as the screen shows it: true for ink. A byte missing from a short map is paper.
bool Shown_Ink(std::span<const std::uint8_t> map, const ScreenCodes& codes, ScreenPixel p);

// The map bit behind p set so that the screen shows ink (or paper) there; every other cell
// showing that character changes with it. A byte missing from a short map is left alone.
void Paint_Pixel(std::span<std::uint8_t> map, const ScreenCodes& codes, ScreenPixel p, bool ink);

} // namespace tavrin
