/*
 * Tests the character editor's grid. Show_Char spreads a character's 8 bytes over 64 cells, row by
 * row with bit 7 leftmost, and writes the row captions. Toggle_Cell flips one cell between paper
 * and ink. Store_Char packs the cells back into that character's bytes and refreshes the captions.
 * Copy_Char copies the cells, stored or not, into a buffer. Each index check throws
 * std::out_of_range before anything is read or written.
 */
#include "model/binary.h"
#include "model/grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace tavrin;

namespace {

// A 64-character map whose every byte differs from its neighbours.
std::vector<std::uint8_t> Patterned_Map() {
    // Neighbouring bytes differ by 37, which is never 0 modulo 256, so a row read or written one
    // place off shows. Bytes 0 and 1 are 11 and 48.
    std::vector<std::uint8_t> map(512);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return map;
}

} // namespace

// A caption is "B", the two-digit row, the byte in two upper-case hex digits with "h", then its
// decimal value; row 1 with 60 gives "B01:3Ch :60".
TEST(RowCaption, Table) {
    struct Case {
        int r;
        std::uint8_t b;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "B00:00h :0"},   {1, 60, "B01:3Ch :60"},   {2, 126, "B02:7Eh :126"},
        {3, 15, "B03:0Fh :15"}, {4, 16, "B04:10h :16"},   {5, 5, "B05:05h :5"},
        {6, 0, "B06:00h :0"},   {7, 255, "B07:FFh :255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row_Caption(c.r, c.b), c.expected);
}

// Cell 8 * r + col shows digit col of the row's 8-digit binary form, with '1' shown as ink.
TEST(ShowChar, CellsFollowTheBinaryDigitsOfEachRow) {
    const auto map = Patterned_Map();
    EditGrid grid;
    for (int c : {0, 17, 63}) {
        Show_Char(grid, map, c);
        for (int r = 0; r < 8; ++r) {
            const std::uint8_t b = map[8 * c + r];
            const std::string digits = Num_To_Bin(b, 8);
            EXPECT_EQ(grid.captions[r], Row_Caption(r, b));
            for (int col = 0; col < 8; ++col)
                EXPECT_EQ(grid.cells[8 * r + col], digits[col] == '1' ? kInk : kPaper)
                    << "char " << c << " row " << r << " col " << col;
        }
    }
}

TEST(ShowChar, LeftmostCellIsBitSeven) {
    std::vector<std::uint8_t> map(512, 0);
    map[8 * 3 + 0] = 0x80;
    map[8 * 3 + 1] = 0x01;
    EditGrid grid;
    Show_Char(grid, map, 3);
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(grid.cells[col], col == 0 ? kInk : kPaper);
        EXPECT_EQ(grid.cells[8 + col], col == 7 ? kInk : kPaper);
    }
}

// A fresh grid is all paper. Toggling cell 9 twice restores it, and no other cell changes.
TEST(ToggleCell, SwapsPaperAndInkAndTwiceRestores) {
    EditGrid grid;
    Toggle_Cell(grid, 9);
    EXPECT_EQ(grid.cells[9], kInk);
    Toggle_Cell(grid, 9);
    EXPECT_EQ(grid.cells[9], kPaper);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(grid.cells[k], kPaper);
}

TEST(StoreChar, WritesOnlyItsCharacterAndItsCaptions) {
    auto map = Patterned_Map();
    const auto before = map;
    EditGrid grid;            // all paper
    // Cell 16 is row 2, column 0, which is bit 7, so byte 40 + 2 of character 5 becomes 128.
    // Character 5 occupies bytes 40 to 47.
    Toggle_Cell(grid, 8 * 2); // leftmost cell of row 2
    Store_Char(grid, map, 5);
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (i / 8 != 5) {
            EXPECT_EQ(map[i], before[i]) << i;
        }
    }
    const std::array<std::uint8_t, 8> expected{0, 0, 128, 0, 0, 0, 0, 0};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(map[40 + r], expected[r]);
    EXPECT_EQ(grid.captions[2], "B02:80h :128");
    EXPECT_EQ(grid.captions[6], "B06:00h :0");
}

TEST(StoreChar, OnlyColourZeroIsInk) {
    std::vector<std::uint8_t> map(512, 0);
    EditGrid grid;
    grid.cells[0] = 0x00000001; // nearly black is still paper
    grid.cells[1] = kInk;
    Store_Char(grid, map, 0);
    // Only cell 1 sets its bit: column 1 is bit 6, which is 0x40.
    EXPECT_EQ(map[0], 0x40);
}

// For all 64 characters, showing and then storing changes neither the map nor the captions.
TEST(StoreChar, AfterShowCharChangesNothing) {
    auto map = Patterned_Map();
    const auto before = map;
    EditGrid grid;
    for (int c = 0; c < 64; ++c) {
        Show_Char(grid, map, c);
        const EditGrid shown = grid;
        Store_Char(grid, map, c);
        EXPECT_EQ(grid.captions, shown.captions);
        Show_Char(grid, map, c);
        EXPECT_EQ(grid.cells, shown.cells);
    }
    EXPECT_EQ(map, before);
}

TEST(CopyChar, TakesWhatTheGridShowsAndLeavesTheRest) {
    auto map = Patterned_Map();
    const auto before = map;
    EditGrid grid;
    Show_Char(grid, map, 12);
    // Cell 63 is row 7, column 7, which is bit 0. The copy takes the unstored change, so buf[7] is
    // the map byte XOR 0x01.
    Toggle_Cell(grid, 63); // a change not yet stored
    const EditGrid shown = grid;
    CopyBuffer buf{};
    Copy_Char(grid, buf);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(buf[r], map[8 * 12 + r]);
    EXPECT_EQ(buf[7], map[8 * 12 + 7] ^ 0x01);
    EXPECT_EQ(map, before);
    EXPECT_EQ(grid.captions, shown.captions);
    EXPECT_EQ(grid.cells, shown.cells);
}

// Checks that hold in the release build too (the tests build with NDEBUG): nothing outside the
// map or the grid is read or written, and what was there stays as it was.
TEST(GridIndices, OutOfRangeThrowsAndChangesNothing) {
    struct Case {
        std::size_t map_size;
        int c;
    };
    // A 520-byte map still refuses character 64, and a 511-byte map refuses 63 because its bytes
    // would end at 63 * 8 + 8 = 512. An empty map refuses 0, and an 8-byte map refuses 1.
    const Case cases[] = {{512, -1}, {512, 64}, {520, 64}, {511, 63}, {0, 0}, {8, 1}};
    for (const Case& bad : cases) {
        SCOPED_TRACE(testing::Message() << "map " << bad.map_size << " char " << bad.c);
        std::vector<std::uint8_t> map = Patterned_Map();
        map.resize(bad.map_size);
        const auto before = map;
        EditGrid grid;
        Toggle_Cell(grid, 0);
        const EditGrid kept = grid;
        EXPECT_THROW(Show_Char(grid, map, bad.c), std::out_of_range);
        EXPECT_THROW(Store_Char(grid, map, bad.c), std::out_of_range);
        EXPECT_EQ(map, before);
        EXPECT_EQ(grid.cells, kept.cells);
        EXPECT_EQ(grid.captions, kept.captions);
    }
    EditGrid grid;
    // Cell indices outside 0 to 63 must throw and leave the grid as fresh.
    for (int k : {-1, 64}) {
        EXPECT_THROW(Toggle_Cell(grid, k), std::out_of_range) << k;
    }
    EXPECT_EQ(grid.cells, EditGrid().cells);
}
