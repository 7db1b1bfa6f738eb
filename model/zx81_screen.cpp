/*
 * Draws ZX81 character codes into a 1-bit picture from a 512-byte character map, and holds the
 * editor's screen of codes. Render_Screen and Render_Cell both wrap the map in a Whole_Map, which
 * pads a short map with paper, then pass each cell to Draw_Cell. Draw_Cell copies the glyph's
 * eight row bytes into the picture and inverts them for inverse codes. Cells_Showing and
 * Changed_Chars only read their inputs. ScreenText's constructor fills a sample screen through a
 * local print helper that wraps at spaces, while Put and Set_Cursor keep cell and code in range.
 */
#include "model/zx81_screen.h"

#include "model/zx81_charset.h"

#include <algorithm>
#include <string_view>

namespace tavrin {
namespace {

constexpr std::size_t kMapBytes = 64 * 8;

// A cell is exactly one byte wide, so each of its pixel rows is one byte of the picture.
void Draw_Cell(std::span<const std::uint8_t, kMapBytes> map, std::uint8_t code, int cell,
               ScreenBits& out) {
    // Only bits 0-5 pick the glyph, so bit 6 is ignored: code 0xA6 (166) masks to 38 and reads
    // bytes 304..311.
    const std::size_t glyph = 8u * (code & 0x3Fu);
    const std::uint8_t flip = (code & kInverseBit) ? 0xFF : 0x00;
    const auto row = static_cast<std::size_t>(cell / kScreenColumns);
    const auto col = static_cast<std::size_t>(cell % kScreenColumns);
    // Cell 33 is row 1, column 1, so its top pixel row is byte 8*1*32+1 = 257, and each later row
    // is 32 bytes further on.
    std::uint8_t* at = out.data() + 8 * row * kScreenStride + col;
    for (std::size_t y = 0; y < 8; ++y, at += kScreenStride)
        *at = map[glyph + y] ^ flip;
}

// The first 512 bytes of map; a shorter map is padded with paper.
struct Whole_Map {
    explicit Whole_Map(std::span<const std::uint8_t> map) {
        if (map.size() >= kMapBytes) {
            bytes = map.first<kMapBytes>();
        } else {
            // copy returns the position after the last copied byte; zeroing the rest makes the
            // missing glyph rows draw as paper.
            std::ranges::fill(std::ranges::copy(map, padded.begin()).out, padded.end(), 0);
            bytes = padded;
        }
    }
    std::array<std::uint8_t, kMapBytes> padded; // filled only for a short map
    // Points at the caller's map or at this object's own padded, so a Whole_Map is used only where
    // it was built, and the caller's map must outlive it.
    std::span<const std::uint8_t, kMapBytes> bytes{padded};
};

} // namespace

void Render_Screen(std::span<const std::uint8_t> map, const ScreenCodes& codes, ScreenBits& out) {
    const Whole_Map whole(map);
    for (int cell = 0; cell < kScreenCells; ++cell)
        Draw_Cell(whole.bytes, codes[static_cast<std::size_t>(cell)], cell, out);
}

void Render_Cell(std::span<const std::uint8_t> map, const ScreenCodes& codes, int cell,
                 ScreenBits& out) {
    if (cell < 0 || cell >= kScreenCells)
        return;
    const Whole_Map whole(map);
    Draw_Cell(whole.bytes, codes[static_cast<std::size_t>(cell)], cell, out);
}

std::vector<int> Cells_Showing(const ScreenCodes& codes, int c) {
    std::vector<int> cells;
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const int code = codes[static_cast<std::size_t>(cell)];
        if (code == c || code == c + kInverseBit)
            cells.push_back(cell);
    }
    return cells;
}

int Changed_Chars(std::span<const std::uint8_t> map, std::span<const std::uint8_t> original) {
    int changed = 0;
    // A 500-byte map lacks the end of character 62 (bytes up to 504) and of 63 (up to 512), so
    // both count as changed whatever the other map holds.
    for (std::size_t c = 0; c < 64; ++c) {
        const std::size_t end = 8 * (c + 1);
        if (map.size() < end || original.size() < end ||
            !std::ranges::equal(map.subspan(8 * c, 8), original.subspan(8 * c, 8)))
            ++changed;
    }
    return changed;
}

ScreenText::ScreenText() {
    for (int i = 0; i < 64; ++i) {
        codes_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        codes_[static_cast<std::size_t>(64 + i)] = static_cast<std::uint8_t>(kInverseBit + i);
    }
    int row = 5; // after the glyphs and a blank row
    // row is captured by reference, so each printed line advances it and the cursor below sees its
    // final value.
    const auto print = [this, &row](std::string_view utf8) {
        std::vector<std::uint8_t> line = ZX81_Codes(utf8);
        // A line too long for the screen is broken at its last space that fits.
        while (line.size() > kScreenColumns) {
            // Searches back from index 32, one past the last column, for a space (code 0); a space
            // there may end a full row because the space itself is dropped. The pangram's 43 codes
            // break at its space at index 30, giving rows of 30 and 12 codes.
            auto space = std::find(std::make_reverse_iterator(line.begin() + kScreenColumns + 1),
                                   line.rend(), std::uint8_t{0});
            const auto cut =
                space == line.rend() ? line.begin() + kScreenColumns : std::prev(space.base());
            std::copy(line.begin(), cut, codes_.begin() + kScreenColumns * row++);
            // With a space found, cut + 1 drops the space as well; with none the line is broken
            // hard at 32 codes.
            line.erase(line.begin(), space == line.rend() ? cut : cut + 1);
        }
        std::ranges::copy(line, codes_.begin() + kScreenColumns * row++);
    };
    print("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG");
    print("0123456789 \"£$:?()><=+-*/;,.");
    // After the pangram's two rows and the signs on row 7, row is 8, so the cursor is cell 32*9 =
    // 288, the start of row 9.
    cursor_ = kScreenColumns * (row + 1);
}

bool ScreenText::Put(int cell, int code) {
    if (cell < 0 || cell >= kScreenCells || !Is_Screen_Code(code))
        return false;
    codes_[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(code);
    return true;
}

void ScreenText::Set_Cursor(int cell) {
    cursor_ = std::clamp(cell, 0, kScreenCells - 1);
}

} // namespace tavrin
