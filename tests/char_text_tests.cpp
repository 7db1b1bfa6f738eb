// A character as clipboard text, both ways.
#include "model/char_text.h"

#include <gtest/gtest.h>

#include <random>

namespace tavrin {
namespace {

// Each byte is one pixel row with bit 7 leftmost: 0x3C is 00111100, drawn "..####..".
const CharRows kRing{0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C};

TEST(CharText, WritesBytesThenTheDrawing) {
    // One line of the eight bytes in upper-case hex, separated by spaces, then eight rows of '#'
    // for ink and '.' for paper, each ended by a newline.
    EXPECT_EQ(Char_To_Text(kRing), "3C 42 99 A1 A1 99 42 3C\n"
                                   "..####..\n"
                                   ".#....#.\n"
                                   "#..##..#\n"
                                   "#.#....#\n"
                                   "#.#....#\n"
                                   "#..##..#\n"
                                   ".#....#.\n"
                                   "..####..\n");
}

TEST(CharText, EveryCharacterComesBackFromItsText) {
    // A fixed seed makes the 500 random characters the same on every run.
    std::mt19937 random(81);
    for (int i = 0; i < 500; ++i) {
        CharRows rows;
        for (auto& row : rows)
            row = static_cast<std::uint8_t>(random());
        EXPECT_EQ(Char_From_Text(Char_To_Text(rows)), rows);
    }
}

TEST(CharText, ReadsTheFormsPeopleWrite) {
    // Accepted are hex bytes in either case, bare or with a 0x, $ or &H prefix, separated by
    // commas or blanks, split over lines, and the drawing alone, including with CRLF endings and
    // blanks around it.
    const char* const accepted[] = {
        "3C 42 99 A1 A1 99 42 3C",
        "3c,42,99,a1,a1,99,42,3c\n",
        "0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C",
        "$3C $42 $99 $A1 $A1 $99 $42 $3C",
        "&H3C,&H42,&H99,&HA1,&HA1,&H99,&H42,&H3C",
        "  \t3C  42\t99 ,A1,  A1 99 42 3C \r\n\n",
        "3C 42 99 A1\nA1 99 42 3C",
        "$3C\n$42\n$99\n$A1\n$A1\n$99\n$42\n$3C\n",
        "..####..\n.#....#.\n#..##..#\n#.#....#\n#.#....#\n#..##..#\n.#....#.\n..####..",
        "\r\n  ..####..\r\n.#....#.\r\n#..##..#\r\n#.#....#\r\n#.#....#\r\n#..##..#\r\n"
        ".#....#.\r\n..####..  \r\n",
    };
    for (const char* text : accepted)
        EXPECT_EQ(Char_From_Text(text), kRing) << text;
    // Prefixes may be mixed within one text, and a byte may be written with a single digit.
    EXPECT_EQ(Char_From_Text("0 0x1 $2 &h3 4 5 6 FF"), (CharRows{0, 1, 2, 3, 4, 5, 6, 255}));
}

TEST(CharText, RefusesAnythingElseAndSaysWhy) {
    const char* const refused[] = {
        "",
        " \n\t\n",
        "3C 42 99 A1 A1 99 42",               // seven bytes
        "3C 42 99 A1 A1 99 42 3C 00",         // nine
        "3C 42 99 A1\nA1 99 42 3C\n..####..", // bytes, then a drawing of one row
        "3C 42 99 A1 A1 99 42 3G",            // not hex
        "3C 42 99 A1 A1 99 42 13C",           // more than a byte
        "0x 42 99 A1 A1 99 42 3C",            // a prefix alone
        "60 66 153 161 161 153 66 60",        // decimal
        "..####..\n.#....#.\n#..##..#\n",     // three rows
        "..####..\n.#....#.\n#..##..#\n#.#....#\n#.#....#\n#..##..#\n.#....#.\n..###...#",
        "..####..\n.#....#.\n#..##..#\n#.#....#\n#.#....#\n#..##..#\n.#....#.\n..##X#..",
        // Bytes and a drawing that disagree.
        "3C 42 99 A1 A1 99 42 3D\n..####..\n.#....#.\n#..##..#\n#.#....#\n#.#....#\n#..##..#\n"
        ".#....#.\n..####..\n",
        "hello",
    };
    for (const char* text : refused) {
        std::string error;
        // Each refusal must give no character and a non-empty reason through the second argument.
        EXPECT_FALSE(Char_From_Text(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
} // namespace tavrin
