/*
 * Edits one character of the byte map in place: its 8 bytes start at 8c, and bit 7 is the leftmost
 * pixel. Every edit gets those bytes through Rows_Of, which runs Check_Char_Index first, so a bad
 * c throws before any byte changes. Flip and vertical rolls reorder the bytes, mirror, invert and
 * horizontal rolls rework the bits of each byte, and Rotate_Char rebuilds all the bits.
 */
#include "model/transforms.h"

#include <algorithm>

namespace tavrin {

namespace {

std::span<std::uint8_t> Rows_Of(std::span<std::uint8_t> map, int c) {
    Check_Char_Index(map.size(), c);
    return map.subspan(static_cast<std::size_t>(8 * c), 8);
}

// Gives bit i of the input as bit 7 - i, so 0xC0 becomes 0x03.
std::uint8_t Reverse_Bits(std::uint8_t b) {
    unsigned out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            out |= 0x80u >> i;
    return static_cast<std::uint8_t>(out);
}

} // namespace

void Paste_Char(std::span<std::uint8_t> map, int c, const CopyBuffer& copy_buf) {
    std::ranges::copy(copy_buf, Rows_Of(map, c).begin());
}

void Clear_Char(std::span<std::uint8_t> map, int c) {
    std::ranges::fill(Rows_Of(map, c), 0);
}

void Invert_Char(std::span<std::uint8_t> map, int c) {
    for (auto& row : Rows_Of(map, c))
        row = static_cast<std::uint8_t>(row ^ 0xFF);
}

void Mirror_Char(std::span<std::uint8_t> map, int c) {
    for (auto& row : Rows_Of(map, c))
        row = Reverse_Bits(row);
}

void Flip_Char(std::span<std::uint8_t> map, int c) {
    std::ranges::reverse(Rows_Of(map, c));
}

void Roll_Char(std::span<std::uint8_t> map, int c, Roll direction) {
    const std::span<std::uint8_t> rows = Rows_Of(map, c);
    switch (direction) {
    case Roll::Up:
        // Row 1 becomes row 0, and row 0 goes to the bottom.
        std::ranges::rotate(rows, rows.begin() + 1);
        break;
    case Roll::Down:
        std::ranges::rotate(rows, rows.end() - 1);
        break;
    case Roll::Left:
        for (auto& row : rows)
            row = static_cast<std::uint8_t>((row << 1) | (row >> 7));
        break;
    case Roll::Right:
        for (auto& row : rows)
            row = static_cast<std::uint8_t>((row >> 1) | (row << 7));
        break;
    }
}

void Rotate_Char(std::span<std::uint8_t> map, int c, bool clockwise) {
    const std::span<std::uint8_t> rows = Rows_Of(map, c);
    // Pixel (r, col) is bit 7 - col of row r; every row is read before any is written.
    auto ink = [&rows](int r, int col) {
        return (rows[static_cast<std::size_t>(r)] >> (7 - col)) & 1;
    };
    // The result is gathered apart from the rows, so every read sees the original pixels.
    CharRows turned{};
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 8; ++col) {
            // Clockwise takes new (r, col) from old (7 - col, r), so pixel k of the top row lands
            // at row k of column 7. Anticlockwise takes it from (col, 7 - r), which puts that
            // pixel at row 7 - k of column 0.
            const int from = clockwise ? ink(7 - col, r) : ink(col, 7 - r);
            turned[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(from << (7 - col));
        }
    std::ranges::copy(turned, rows.begin());
}

} // namespace tavrin
