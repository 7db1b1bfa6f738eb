/*
 * Links the ZX81 picture to its character map. Pixel_Line lists the pixels of a stroke. Map_Bit_Of
 * uses the screen code of a pixel's cell to find the map byte and bit behind that pixel. Shown_Ink
 * and Paint_Pixel read and write that bit, undoing inverse video, so callers deal in what the
 * screen shows.
 */
#include "model/pixel_line.h"

#include <cstdlib>

namespace tavrin {

std::vector<ScreenPixel> Pixel_Line(ScreenPixel from, ScreenPixel to) {
    // Bresenham's line: one pixel a step along the longer axis.
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    std::vector<ScreenPixel> line;
    // One pixel is pushed per step along the longer axis, plus the start pixel.
    line.reserve(static_cast<std::size_t>(std::max(dx, -dy) + 1));
    // Trace from (0,0) to (3,1): dx is 3, dy is -1 and error starts at 2, giving the pixels (0,0),
    // (1,0), (2,1), (3,1).
    int error = dx + dy;
    ScreenPixel p = from;
    for (;;) {
        line.push_back(p);
        if (p == to)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        // Both branches can run in one step, which moves the pixel diagonally.
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
    return line;
}

MapBit Map_Bit_Of(const ScreenCodes& codes, ScreenPixel p) {
    // For x = 10, y = 17 this gives cell row 2, cell column 1, mask 0x80 >> 2 = 0x20 and byte 8c +
    // 1.
    const int cell = (p.y / 8) * kScreenColumns + p.x / 8;
    const int code = codes[static_cast<std::size_t>(cell)];
    const int c = code & 0x3F;
    return MapBit{c, static_cast<std::size_t>(8 * c + p.y % 8),
                  static_cast<std::uint8_t>(0x80 >> (p.x % 8)), (code & kInverseBit) != 0};
}

bool Shown_Ink(std::span<const std::uint8_t> map, const ScreenCodes& codes, ScreenPixel p) {
    const MapBit bit = Map_Bit_Of(codes, p);
    const bool set = bit.byte < map.size() && (map[bit.byte] & bit.mask);
    // Inverse video flips the stored bit, so the shown ink is the stored bit XOR inverse.
    return set != bit.inverse;
}

void Paint_Pixel(std::span<std::uint8_t> map, const ScreenCodes& codes, ScreenPixel p, bool ink) {
    const MapBit bit = Map_Bit_Of(codes, p);
    if (bit.byte >= map.size())
        return;
    // An inverse cell stores ink as 0, so painting ink there clears the bit.
    if (ink != bit.inverse)
        map[bit.byte] |= bit.mask;
    else
        map[bit.byte] &= static_cast<std::uint8_t>(~bit.mask);
}

} // namespace tavrin
