// Blocks of the ZX81 screen without a window: the rectangle, copy, paste clipped at the edges,
// fill, invert, and the block as text both ways.
#include "model/screen_block.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrin {
namespace {

int Cell(int row, int column) {
    return row * kScreenColumns + column;
}

// Every cell holds a code of its own place, so that a misplaced code shows.
ScreenCodes Numbered() {
    ScreenCodes codes{};
    for (int cell = 0; cell < kScreenCells; ++cell)
        codes[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(cell % 64);
    return codes;
}

TEST(ScreenBlock, RectBetweenTwoCornersInAnyOrder) {
    const CellRect expected{2, 3, 4, 5};
    for (const auto& [a, b] : {std::pair{Cell(2, 3), Cell(5, 7)},
                               {Cell(5, 7), Cell(2, 3)},
                               {Cell(2, 7), Cell(5, 3)},
                               {Cell(5, 3), Cell(2, 7)}})
        EXPECT_EQ(Rect_Between(a, b), expected) << a << " " << b;
    EXPECT_EQ(Rect_Between(Cell(4, 4), Cell(4, 4)), (CellRect{4, 4, 1, 1}));
    const CellRect rect = Rect_Between(Cell(2, 3), Cell(5, 7));
    EXPECT_TRUE(rect.Contains(Cell(2, 3)));
    EXPECT_TRUE(rect.Contains(Cell(5, 7)));
    EXPECT_FALSE(rect.Contains(Cell(2, 8)));
    EXPECT_FALSE(rect.Contains(Cell(6, 3)));
    EXPECT_FALSE(rect.Contains(Cell(1, 31))); // not the cells a row-major run would hold
}

// A block copied and pasted elsewhere lands there, cut at the right and bottom edges and never
// wrapped onto the next row; the rest of the screen stays.
TEST(ScreenBlock, PasteLandsAtTheCellClippedAtTheEdges) {
    const ScreenCodes source = Numbered();
    const ScreenBlock block = Copy_Block(source, {1, 2, 3, 4});
    ASSERT_EQ(block.rows, 3);
    ASSERT_EQ(block.columns, 4);
    EXPECT_EQ(block.codes[0], source[Cell(1, 2)]);
    EXPECT_EQ(block.codes[11], source[Cell(3, 5)]);

    const struct {
        int at;
        int rows, columns; // what of the block fits
    } cases[] = {
        {Cell(10, 10), 3, 4}, {Cell(0, 0), 3, 4},   {Cell(10, 30), 3, 2},
        {Cell(22, 5), 2, 4},  {Cell(23, 31), 1, 1}, {Cell(21, 28), 3, 4},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.at);
        ScreenCodes codes{}; // all spaces
        Paste_Block(codes, block, t.at);
        ScreenCodes expected{};
        for (int r = 0; r < t.rows; ++r)
            for (int c = 0; c < t.columns; ++c)
                expected[static_cast<std::size_t>(t.at + Cell(r, c))] =
                    source[static_cast<std::size_t>(Cell(1 + r, 2 + c))];
        EXPECT_EQ(codes, expected);
    }
    ScreenCodes codes = source;
    Paste_Block(codes, block, kScreenCells); // no such cell
    EXPECT_EQ(codes, source);
}

TEST(ScreenBlock, FillAndInvertTouchOnlyTheRectangle) {
    const CellRect rect{20, 29, 4, 3}; // the bottom-right corner
    ScreenCodes codes = Numbered();
    codes[Cell(21, 30)] = 128 + 5;
    const ScreenCodes before = codes;

    Invert_Block(codes, rect);
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        EXPECT_EQ(codes[i], rect.Contains(cell) ? before[i] ^ 0x80 : before[i]) << cell;
    }
    EXPECT_EQ(codes[Cell(21, 30)], 5); // inverse becomes plain
    Invert_Block(codes, rect);
    EXPECT_EQ(codes, before);

    Fill_Block(codes, rect, 128 + 8);
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        EXPECT_EQ(codes[i], rect.Contains(cell) ? 128 + 8 : before[i]) << cell;
    }
}

TEST(ScreenBlock, TextBothWays) {
    const ScreenBlock block{2, 3, {0x26, 0x27, 0x28, 0x00, 0x80, 0xBF}};
    EXPECT_EQ(Block_Text(block), "26 27 28\n00 80 BF\n");

    ScreenBlock read;
    for (const char* text : {"26 27 28\n00 80 BF\n", "26 27 28\n00 80 bf",
                             "26 27 28\r\n00 80 BF\r\n", "26\t27  28 \n 00 80 BF"}) {
        SCOPED_TRACE(text);
        read = {};
        ASSERT_TRUE(Block_From_Text(text, read).ok());
        EXPECT_EQ(read, block);
    }
    // Random blocks of every size round-trip.
    std::mt19937 rng(16);
    for (int n = 0; n < 50; ++n) {
        ScreenBlock random{1 + static_cast<int>(rng() % kScreenRows),
                           1 + static_cast<int>(rng() % kScreenColumns),
                           {}};
        for (int i = 0; i < random.rows * random.columns; ++i)
            random.codes.push_back(static_cast<std::uint8_t>(rng() % 64 + 128 * (rng() % 2)));
        ASSERT_TRUE(Block_From_Text(Block_Text(random), read).ok());
        EXPECT_EQ(read, random);
    }
}

TEST(ScreenBlock, TextThatIsNotABlockIsRefusedWithItsReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "no codes"},
        {"\n", "no codes"},
        {"Hello world", "\"Hello\" is not a code"},
        {"26 2", "\"2\" is not a code"},
        {"26 277", "\"277\" is not a code"},
        {"0x26", "\"0x26\" is not a code"},
        {"26,27", "\"26,27\" is not a code"},
        {"26 40", "code 40 is not one the screen shows"},
        {"26\nFF", "line 2: code FF"},
        {"26 27\n28", "line 2 holds 1 codes, line 1 2"},
        {"26\n\n27", "line 2 holds no codes"},
        {"26\n27\n\n", "line 3 holds no codes"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        ScreenBlock out{1, 1, {7}};
        const Status status = Block_From_Text(t.text, out);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(t.reason), std::string::npos) << status.error();
        EXPECT_EQ(out, (ScreenBlock{1, 1, {7}})); // left as it was
    }
    // Larger than the screen.
    std::string wide, tall;
    for (int i = 0; i < 33; ++i)
        wide += "00 ";
    for (int i = 0; i < 25; ++i)
        tall += "00\n";
    ScreenBlock out;
    EXPECT_FALSE(Block_From_Text(wide, out).ok());
    EXPECT_FALSE(Block_From_Text(tall, out).ok());
}

} // namespace
} // namespace tavrin
