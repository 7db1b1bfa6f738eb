#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// The ZX81's picture: 32 x 24 cells of 8 x 8 pixels, each cell showing one character code.
inline constexpr int kScreenColumns = 32;
inline constexpr int kScreenRows = 24;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;
inline constexpr int kScreenWidth = 8 * kScreenColumns; // pixels
inline constexpr int kScreenHeight = 8 * kScreenRows;   // pixels
inline constexpr int kScreenStride = kScreenWidth / 8;  // bytes a pixel row
inline constexpr std::uint8_t kInverseBit = 0x80;

using ScreenCodes = std::array<std::uint8_t, kScreenCells>;

// The picture, 1 bit a pixel: row y starts at byte kScreenStride * y, bit 7 is the leftmost
// pixel of a byte, 1 is ink.
using ScreenBits = std::array<std::uint8_t, kScreenStride * kScreenHeight>;

// The codes the ZX81 shows as characters: 0..63 plain, 128..191 the same glyphs in inverse.
constexpr bool Is_Screen_Code(int code) {
    return (code >= 0 && code < 64) || (code >= 128 && code < 192);
}

// The whole picture of codes drawn with map (character c in bytes 8c..8c+7). A code is read as
// the ZX81's display reads it: bits 0-5 the character, bit 7 inverse video. Bytes missing from
// a map shorter than 512 bytes draw as paper.
void Render_Screen(std::span<const std::uint8_t> map, const ScreenCodes& codes, ScreenBits& out);

// The same for one cell only (0..kScreenCells-1; others are ignored): the rest of out is kept.
void Render_Cell(std::span<const std::uint8_t> map, const ScreenCodes& codes, int cell,
                 ScreenBits& out);

// The cells that show character c (0..63), plain or inverse, in ascending order.
std::vector<int> Cells_Showing(const ScreenCodes& codes, int c);

// How many of the 64 characters differ, in any of their 8 bytes, between two maps; a character
// that one of them lacks counts as differing.
int Changed_Chars(std::span<const std::uint8_t> map, std::span<const std::uint8_t> original);

// What the ZX81 screen window holds and where its user types: the 768 codes, the cursor cell and
// the typing mode. The codes are what a screen file keeps; the cursor and the mode are not.
class ScreenText {
public:
    // From the top: codes 0-31, 32-63, 128-159, 160-191, a blank row, the pangram (broken at a
    // space) and the signs and digits; the cursor at the start of the row below, plain typing.
    ScreenText();

    const ScreenCodes& Codes() const { return codes_; }
    std::uint8_t Code(int cell) const { return codes_[static_cast<std::size_t>(cell)]; }

    // Stores code in cell. Anything but a cell 0..767 and a code Is_Screen_Code is refused:
    // false, and nothing changes.
    bool Put(int cell, int code);

    int Cursor() const { return cursor_; }
    void Set_Cursor(int cell); // clamped to 0..767

    // Typed characters become inverse (code + 128), as in the ZX81's graphics mode.
    bool Inverse_Typing() const { return inverse_typing_; }
    void Set_Inverse_Typing(bool on) { inverse_typing_ = on; }

private:
    ScreenCodes codes_{};
    int cursor_ = 0;
    bool inverse_typing_ = false;
};

} // namespace tavrin
