/*
 * Moves one character's 8 row bytes between a byte map and an EditGrid, which holds 64 colour
 * cells plus a text caption for each row. In the map, character c occupies bytes 8c to 8c+7, and
 * bit 7 is the leftmost pixel. Show_Char fills the cells and captions from the map. The cells are
 * then edited, for example with Toggle_Cell, and Store_Char writes them back and rebuilds the
 * captions. Grid_Row, Grid_Rows and Copy_Char only read the grid. Each call that indexes the map
 * goes through Check_Char_Index first.
 */
#include "model/grid.h"

#include <charconv>
#include <iterator>
#include <stdexcept>

namespace tavrin {

namespace {

// Gives byte r of character c; Row_Index(c, 8) is one past its last byte, for example 512 for c =
// 63.
std::size_t Row_Index(int c, int r) {
    return static_cast<std::size_t>(8 * c + r);
}

} // namespace

void Check_Char_Index(std::size_t map_size, int c) {
    // The map must reach byte 8c + 8, so character 2 needs at least 24 bytes.
    if (c < 0 || c >= 64 || map_size < Row_Index(c, 8))
        throw std::out_of_range("character " + std::to_string(c) + " is outside a map of " +
                                std::to_string(map_size) + " bytes");
}

// Written out by hand: it runs for each row of every character shown, and a formatted print
// costs more than all the rest of showing it.
std::string Row_Caption(int r, std::uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // r = 3 with b = 0x0F builds "B0", then "3", then ":0Fh :", then "15". Thirty-two chars leave
    // room for any int r plus three decimal digits.
    char text[32] = {'B', '0'};
    char* end = std::to_chars(text + 2, std::end(text), r).ptr;
    for (char ch : {':', kHex[b >> 4], kHex[b & 0xF], 'h', ' ', ':'})
        *end++ = ch;
    end = std::to_chars(end, std::end(text), static_cast<unsigned>(b)).ptr;
    return std::string(text, end);
}

// Column col shows bit 7 - col, the digit col + 1 of the row's binary digit string.
void Show_Char(EditGrid& grid, std::span<const std::uint8_t> map, int c) {
    Check_Char_Index(map.size(), c);
    for (int r = 0; r < kGridRows; ++r) {
        const std::uint8_t b = map[Row_Index(c, r)];
        grid.captions[static_cast<std::size_t>(r)] = Row_Caption(r, b);
        for (int col = 0; col < 8; ++col)
            grid.cells[static_cast<std::size_t>(8 * r + col)] = (b & (0x80 >> col)) ? kInk : kPaper;
    }
}

std::uint8_t Grid_Row(const EditGrid& grid, int r) {
    unsigned b = 0;
    for (int col = 0; col < 8; ++col)
        if (grid.cells[static_cast<std::size_t>(8 * r + col)] == kInk)
            b |= 0x80u >> col;
    return static_cast<std::uint8_t>(b);
}

CharRows Grid_Rows(const EditGrid& grid) {
    CharRows rows{};
    for (int r = 0; r < kGridRows; ++r)
        rows[static_cast<std::size_t>(r)] = Grid_Row(grid, r);
    return rows;
}

CharRows Char_Rows(std::span<const std::uint8_t> map, int c) {
    Check_Char_Index(map.size(), c);
    CharRows rows{};
    for (int r = 0; r < kGridRows; ++r)
        rows[static_cast<std::size_t>(r)] = map[Row_Index(c, r)];
    return rows;
}

void Store_Char(EditGrid& grid, std::span<std::uint8_t> map, int c) {
    Check_Char_Index(map.size(), c);
    for (int r = 0; r < kGridRows; ++r) {
        const std::uint8_t b = Grid_Row(grid, r);
        map[Row_Index(c, r)] = b;
        // The caption is built from the byte just stored, so captions always match the map after a
        // store.
        grid.captions[static_cast<std::size_t>(r)] = Row_Caption(r, b);
    }
}

void Copy_Char(const EditGrid& grid, CopyBuffer& copy_buf) {
    for (int r = 0; r < kGridRows; ++r)
        copy_buf[static_cast<std::size_t>(r)] = Grid_Row(grid, r);
}

void Toggle_Cell(EditGrid& grid, int k) {
    if (k < 0 || k >= kGridCells)
        throw std::out_of_range("cell " + std::to_string(k) + " is outside the 8x8 grid");
    auto& cell = grid.cells[static_cast<std::size_t>(k)];
    // XOR with 0xFFFFFF swaps kPaper and kInk. The mask clears the top byte, so any other value
    // also stays in 0x00BBGGRR form.
    cell = (cell ^ 0xFFFFFFu) & 0xFFFFFFu;
}

} // namespace tavrin
