#pragma once

#include "model/status.h"
#include "model/zx81_screen.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A rectangle of cells of the ZX81 screen, inside it: rows x columns from its top-left cell.
struct CellRect {
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;

    bool Empty() const { return rows <= 0 || columns <= 0; }
    bool Contains(int cell) const;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The rectangle with cells a and b at two opposite corners (both clamped to the screen).
CellRect Rect_Between(int a, int b);

// Codes cut out of the screen, row after row.
struct ScreenBlock {
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> codes; // rows * columns

    friend bool operator==(const ScreenBlock&, const ScreenBlock&) = default;
};

ScreenBlock Copy_Block(const ScreenCodes& codes, const CellRect& rect);

// The block's top-left code goes to cell at; what would fall off the right or bottom edge is
// left out (a block never wraps to the next row).
void Paste_Block(ScreenCodes& codes, const ScreenBlock& block, int at);

// Every cell of rect becomes code.
void Fill_Block(ScreenCodes& codes, const CellRect& rect, std::uint8_t code);

// Plain codes become inverse (+128) and inverse ones plain (-128).
void Invert_Block(ScreenCodes& codes, const CellRect& rect);

// The block as text: a line a row, each code as 2 upper-case hex digits, one space between
// ("26 27 28\n").
std::string Block_Text(const ScreenBlock& block);

// Reads what Block_Text writes: lines of 2-digit hex codes (either case) separated by spaces or
// tabs, every line the same length, at most 24 lines of 32 codes, each a code the screen shows
// (0-63, 128-191); a last line end, and \r\n line ends, are taken. Anything else is refused with
// the reason, and out stays as it was.
Status Block_From_Text(std::string_view text, ScreenBlock& out);

} // namespace tavrin
