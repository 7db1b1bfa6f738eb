#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavrin {

// Cell colours in 0x00BBGGRR form; only 0 counts as ink when a cell is read back as a bit.
inline constexpr std::uint32_t kPaper = 0x00FFFFFF;
inline constexpr std::uint32_t kInk = 0x00000000;

inline constexpr int kGridCells = 64;
inline constexpr int kGridRows = 8;

// The 8 row bytes of one character, row 0 (top) first.
using CharRows = std::array<std::uint8_t, 8>;
using CopyBuffer = CharRows;

// The 8x8 working picture of one character: cell k is row k / 8, column k % 8 (column 0 = bit 7).
struct EditGrid {
    EditGrid() { cells.fill(kPaper); }
    std::array<std::uint32_t, kGridCells> cells;
    std::array<std::string, kGridRows> captions; // pokes(0)..pokes(7)
};

// "B0<r>:<HH>h :<decimal>", e.g. "B03:0Fh :15".
std::string Row_Caption(int r, std::uint8_t b);

// Throws std::out_of_range unless c is 0..63 and map_size covers its 8 bytes. Kept in every
// build: a wrong index must never read or write past the map.
void Check_Char_Index(std::size_t map_size, int c);

// map must hold at least 8 * (c + 1) bytes; c is 0..63. Both throw std::out_of_range otherwise.
void Show_Char(EditGrid& grid, std::span<const std::uint8_t> map, int c);
void Store_Char(EditGrid& grid, std::span<std::uint8_t> map, int c);
void Copy_Char(const EditGrid& grid, CopyBuffer& copy_buf);
void Toggle_Cell(EditGrid& grid, int k); // k is 0..63; throws std::out_of_range otherwise

// Row byte r of the grid as Store_Char reads it (only colour 0 is ink).
std::uint8_t Grid_Row(const EditGrid& grid, int r);

// The 8 rows of the grid as Store_Char would write them.
CharRows Grid_Rows(const EditGrid& grid);

// The 8 rows of character c of map; throws std::out_of_range as Show_Char does.
CharRows Char_Rows(std::span<const std::uint8_t> map, int c);

} // namespace tavrin
