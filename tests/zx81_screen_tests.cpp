// The ZX81 screen without a window: its picture, the cells that show a character, its content.
#include "model/zx81_charset.h"
#include "model/zx81_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills size bytes with values 0..255 from the given generator, so a fixed seed repeats the same
// map. The default of 512 is 64 characters of 8 bytes.
Bytes Random_Map(std::mt19937& rng, std::size_t size = 512) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes map(size);
    for (auto& b : map)
        b = static_cast<std::uint8_t>(byte(rng));
    return map;
}

// Every code is a glyph 0..63, plus 128 half of the time, so codes fall only in 0..63 or 128..191.
// For example, glyph 5 with inverse 1 gives 133.
ScreenCodes Random_Codes(std::mt19937& rng) {
    std::uniform_int_distribution<int> glyph(0, 63), inverse(0, 1);
    ScreenCodes codes{};
    for (auto& code : codes)
        code = static_cast<std::uint8_t>(glyph(rng) + 128 * inverse(rng));
    return codes;
}

// Rows are kScreenStride bytes apart, and the leftmost pixel is bit 7. For x = 13 this reads byte
// 1 of the row, shifted right by 2.
bool Ink(const ScreenBits& bits, int x, int y) {
    return (bits[static_cast<std::size_t>(y * kScreenStride + x / 8)] >> (7 - x % 8)) & 1;
}

// Pixel (x, y) is bit 7 - x%8 of byte y%8 of the character its cell holds, inverted for 128..191.
bool Expected_Ink(const Bytes& map, const ScreenCodes& codes, int x, int y) {
    // The cell is row y / 8 times kScreenColumns, plus column x / 8.
    const int code = codes[static_cast<std::size_t>((y / 8) * kScreenColumns + x / 8)];
    const int c = code % 128;
    const std::size_t byte = static_cast<std::size_t>(8 * c + y % 8);
    // A byte past the end of a short map counts as paper, as the short-map test needs. With a
    // 100-byte map, character 20's first byte 160 is missing.
    const bool bit = byte < map.size() && ((map[byte] >> (7 - x % 8)) & 1);
    return code >= 128 ? !bit : bit;
}

// Only the first five wrong pixels are reported, so a wholly wrong picture does not flood the
// output. The count must still end at zero.
void Expect_Picture(const Bytes& map, const ScreenCodes& codes, const ScreenBits& bits) {
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (Ink(bits, x, y) != Expected_Ink(map, codes, x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
}

TEST(ZX81Screen, EveryPixelIsTheMapBitInvertedForInverseCodes) {
    std::mt19937 rng(81);
    ScreenBits bits{};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const Bytes map = Random_Map(rng);
        const ScreenCodes codes = Random_Codes(rng);
        // Filling alternately with all ink and all paper means a render that leaves any bit
        // untouched fails in one of the two kinds of round.
        bits.fill(round % 2 ? 0xFF : 0x00); // nothing of the last picture may stay
        Render_Screen(map, codes, bits);
        Expect_Picture(map, codes, bits);
    }
}

// The editor's maps may be longer than 512 bytes (the file's length is kept); only the first
// 512 count. A short one draws its missing bytes as paper rather than reading past its end.
TEST(ZX81Screen, OnlyTheFirst512BytesOfTheMapAreDrawn) {
    std::mt19937 rng(7);
    const ScreenCodes codes = Random_Codes(rng);
    // The sizes are empty, short, one byte short of a full map, and longer than one.
    for (std::size_t size :
         {std::size_t{0}, std::size_t{100}, std::size_t{511}, std::size_t{700}}) {
        SCOPED_TRACE(size);
        const Bytes map = Random_Map(rng, size);
        ScreenBits bits{};
        Render_Screen(map, codes, bits);
        Expect_Picture(map, codes, bits);
    }
}

// One cell re-rendered after a change gives the picture a whole render would.
TEST(ZX81Screen, ACellRenderedAloneMatchesTheWholePicture) {
    std::mt19937 rng(12);
    Bytes map = Random_Map(rng);
    ScreenCodes codes = Random_Codes(rng);
    ScreenBits bits{};
    Render_Screen(map, codes, bits);
    std::uniform_int_distribution<int> any_cell(0, kScreenCells - 1), glyph(0, 63), byte(0, 255);
    for (int step = 0; step < 200; ++step) {
        const int c = glyph(rng);
        // Odd steps change a byte of the map. Even steps give a random cell a new code, inverse on
        // every fourth step.
        if (step % 2) {
            // a character changes: the cells showing it are redrawn
            map[static_cast<std::size_t>(8 * c + step % 8)] = static_cast<std::uint8_t>(byte(rng));
            // Only the cells showing c are redrawn. If one were missed it would stay stale, and
            // the whole render below would differ from it.
            for (int cell : Cells_Showing(codes, c))
                Render_Cell(map, codes, cell, bits);
        } else {
            // a cell changes its code
            const int cell = any_cell(rng);
            codes[static_cast<std::size_t>(cell)] =
                static_cast<std::uint8_t>(c + 128 * (step % 4 == 0));
            Render_Cell(map, codes, cell, bits);
        }
    }
    ScreenBits whole{};
    Render_Screen(map, codes, whole);
    // After 200 single-cell updates, the picture must equal a fresh full render.
    EXPECT_EQ(bits, whole);

    const ScreenBits before = bits;
    // Cells -1 and kScreenCells are out of range and must leave every bit as it was.
    for (int cell : {-1, kScreenCells})
        Render_Cell(map, codes, cell, bits);
    EXPECT_EQ(bits, before);
}

TEST(ZX81Screen, CellsShowingACharacterAreItsPlainAndInverseCells) {
    // All codes are zero, which shows character 0 in every cell.
    ScreenCodes codes{}; // all spaces
    codes[3] = 5;
    codes[40] = 133;
    codes[767] = 5;
    codes[100] = 6;
    // 69 is 5 + 64, outside both screen ranges, so it is counted for no character.
    codes[101] = 69; // not a screen code: shows nothing of 5
    // Both plain 5 and inverse 133 count, and the cells come back in ascending order.
    EXPECT_EQ(Cells_Showing(codes, 5), (std::vector<int>{3, 40, 767}));
    EXPECT_EQ(Cells_Showing(codes, 6), (std::vector<int>{100}));
    // Five cells hold other codes, so character 0 shows in all the rest.
    EXPECT_EQ(Cells_Showing(codes, 0).size(), static_cast<std::size_t>(kScreenCells - 5));
    EXPECT_TRUE(Cells_Showing(codes, 63).empty());
}

TEST(ZX81Screen, ChangedCharsCountsCharactersNotBytes) {
    std::mt19937 rng(3);
    const Bytes original = Random_Map(rng);
    Bytes two_bytes_of_one = original;
    // Bytes 72 and 79 both lie in character 9's bytes 72..79, so they make one changed character.
    two_bytes_of_one[8 * 9] ^= 1;
    two_bytes_of_one[8 * 9 + 7] ^= 0x80;
    Bytes first_and_last = original;
    first_and_last[0] ^= 0xFF;
    // Byte 0 is in character 0 and byte 511 is in character 63: two characters.
    first_and_last[511] ^= 0x01;
    Bytes inverted = original;
    for (auto& b : inverted)
        b ^= 0xFF;
    Bytes longer = original;
    longer.resize(600, 0xAA); // bytes past the 64 characters do not count
    // 483 bytes hold characters 0..59 whole and 3 bytes of character 60. Characters 60..63
    // therefore differ, which is 4.
    const Bytes shorter(original.begin(), original.begin() + 8 * 60 + 3);
    const struct {
        const char* name;
        const Bytes& map;
        int changed;
    } table[] = {
        {"same", original, 0},
        {"two bytes of one", two_bytes_of_one, 1},
        {"first and last", first_and_last, 2},
        {"inverted", inverted, 64},
        {"longer", longer, 0},
        {"shorter", shorter, 4},
    };
    for (const auto& t : table) {
        EXPECT_EQ(Changed_Chars(t.map, original), t.changed) << t.name;
        // Both argument orders are checked, so the count does not depend on which map comes first.
        EXPECT_EQ(Changed_Chars(original, t.map), t.changed) << t.name;
    }
}

TEST(ZX81Screen, OpensWithEveryGlyphThenThePangramAndTheSigns) {
    const ScreenText text;
    const auto row = [&text](int r) {
        std::vector<int> codes;
        for (int col = 0; col < kScreenColumns; ++col)
            codes.push_back(text.Code(r * kScreenColumns + col));
        return codes;
    };
    // A row of codes as the reader sees it: names of 0..63, "~" before an inverse one.
    const auto read = [&row](int r) {
        std::string s;
        for (int code : row(r)) {
            if (code >= 128)
                s += '~';
            // Code 0 is written as a blank, so that empty rows compare with strings of spaces.
            s += code % 128 == 0 ? std::string(" ") : std::string(ZX81_Char_Name(code % 128));
        }
        return s;
    };
    for (int r = 0; r < 4; ++r) {
        // Rows 0 and 1 hold plain codes 0..63, and rows 2 and 3 hold inverse codes 128..191. For
        // example, row 3, column 0 holds 160.
        const int first = r < 2 ? 32 * r : 128 + 32 * (r - 2);
        for (int col = 0; col < kScreenColumns; ++col)
            EXPECT_EQ(row(r)[static_cast<std::size_t>(col)], first + col) << "row " << r;
    }
    const std::string blank(32, ' ');
    EXPECT_EQ(read(4), blank);
    EXPECT_EQ(read(5), "THE QUICK BROWN FOX JUMPS OVER  ");
    EXPECT_EQ(read(6), "THE LAZY DOG                    ");
    EXPECT_EQ(read(7), "0123456789 \"£$:?()><=+-*/;,.    ");
    for (int r = 8; r < kScreenRows; ++r)
        EXPECT_EQ(read(r), blank) << "row " << r;
    // The cursor starts at column 0 of row 9.
    EXPECT_EQ(text.Cursor(), 9 * kScreenColumns);
    EXPECT_FALSE(text.Inverse_Typing());
}

TEST(ZX81Screen, OnlyScreenCodesInScreenCellsAreStored) {
    const struct {
        int cell;
        int code;
        bool stored;
    } table[] = {
        {0, 0, true},       {10, 63, true},   {20, 128, true},  {767, 191, true}, {30, 64, false},
        {30, 127, false},   {30, 192, false}, {30, 255, false}, {30, -1, false},  {30, 256, false},
        {30, 0x180, false}, {-1, 5, false},   {768, 5, false},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(testing::Message() << "cell " << t.cell << " code " << t.code);
        ScreenText text;
        const ScreenCodes before = text.Codes();
        // Put reports whether it stored the code. A stored code changes only its own cell, and a
        // refused one changes nothing. 0x180 cut to 8 bits would be 128, so storing it would mean
        // Put had truncated it.
        EXPECT_EQ(text.Put(t.cell, t.code), t.stored);
        ScreenCodes expected = before;
        if (t.stored)
            expected[static_cast<std::size_t>(t.cell)] = static_cast<std::uint8_t>(t.code);
        EXPECT_EQ(text.Codes(), expected);
    }

    ScreenText text;
    for (const auto& [asked, got] :
         {std::pair{-5, 0}, {0, 0}, {400, 400}, {767, 767}, {768, 767}}) {
        text.Set_Cursor(asked);
        EXPECT_EQ(text.Cursor(), got) << asked;
    }
}

} // namespace
} // namespace tavrin
