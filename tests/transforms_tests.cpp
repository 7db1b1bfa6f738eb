/*
 * Exercises the per-character transforms on a 512-byte map of 64 characters, each eight one-byte
 * rows with bit 7 as the leftmost pixel. Every test starts from a fresh patterned map, applies a
 * transform to one character index, and compares either that character's eight rows or the whole
 * map, so a stray write into a neighbour fails the test. A worked example on the letter F pins
 * exact bytes for each transform. The later tests check properties: self-inverse transforms,
 * mirror and flip commuting, roll and rotate identities, and out-of-range indices throwing without
 * touching any byte.
 */
#include "model/binary.h"
#include "model/transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

using Map = std::vector<std::uint8_t>;
using Rows = std::array<std::uint8_t, 8>;

// Because 73 is odd, i * 73 + 5 takes all 256 byte values over any 256 consecutive bytes (byte 0
// is 5, byte 1 is 78, byte 2 is 151). No row repeats inside a character, so mirror, flip and roll
// all visibly change it.
Map Patterned_Map() {
    Map map(512);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(i * 73 + 5);
    return map;
}

// Copies bytes 8c to 8c + 7 with no bounds check, so c must index a character that lies inside the
// map.
Rows Rows_Of(const Map& map, int c) {
    Rows rows{};
    std::copy_n(map.begin() + 8 * c, 8, rows.begin());
    return rows;
}

// Pairs a callable with the name printed when an assertion fails, so one loop can run several
// transforms.
struct Transform {
    const char* name;
    std::function<void(Map&, int)> apply;
};

// The transforms expected to restore the map when applied twice; the out-of-range test reuses
// these three entries.
const Transform kSelfInverse[] = {
    {"Invert_Char", [](Map& m, int c) { Invert_Char(m, c); }},
    {"Mirror_Char", [](Map& m, int c) { Mirror_Char(m, c); }},
    {"Flip_Char", [](Map& m, int c) { Flip_Char(m, c); }},
};

} // namespace

// The letter F on character 2, before and after each transform; only its own 8 bytes change.
TEST(Transforms, WorkedExample) {
    // The top bar 0x7E, the stem in bit 6 (0x40) and the middle bar 0x7C, framed by blank first
    // and last rows.
    const Rows f{0x00, 0x7E, 0x40, 0x7C, 0x40, 0x40, 0x40, 0x00};
    struct Case {
        const char* name;
        std::function<void(Map&, int)> apply;
        Rows expected;
    };
    // Traced on the stem row 0x40: invert gives 0xBF, mirror moves bit 6 to bit 1 (0x02), left
    // gives 0x80 and right 0x20. Up and down move whole rows one place, and the blank edge row
    // wraps to the opposite end.
    const Case cases[] = {
        {"clear", [](Map& m, int c) { Clear_Char(m, c); }, {}},
        {"invert",
         [](Map& m, int c) { Invert_Char(m, c); },
         {0xFF, 0x81, 0xBF, 0x83, 0xBF, 0xBF, 0xBF, 0xFF}},
        {"mirror",
         [](Map& m, int c) { Mirror_Char(m, c); },
         {0x00, 0x7E, 0x02, 0x3E, 0x02, 0x02, 0x02, 0x00}},
        {"flip",
         [](Map& m, int c) { Flip_Char(m, c); },
         {0x00, 0x40, 0x40, 0x40, 0x7C, 0x40, 0x7E, 0x00}},
        {"paste",
         [](Map& m, int c) {
             // Paste ignores what the character held and writes the buffer's eight rows as given.
             Paste_Char(m, c, CopyBuffer{0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18});
         },
         {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18}},
        {"up",
         [](Map& m, int c) { Roll_Char(m, c, Roll::Up); },
         {0x7E, 0x40, 0x7C, 0x40, 0x40, 0x40, 0x00, 0x00}},
        {"down",
         [](Map& m, int c) { Roll_Char(m, c, Roll::Down); },
         {0x00, 0x00, 0x7E, 0x40, 0x7C, 0x40, 0x40, 0x40}},
        {"left",
         [](Map& m, int c) { Roll_Char(m, c, Roll::Left); },
         {0x00, 0xFC, 0x80, 0xF8, 0x80, 0x80, 0x80, 0x00}},
        {"right",
         [](Map& m, int c) { Roll_Char(m, c, Roll::Right); },
         {0x00, 0x3F, 0x20, 0x3E, 0x20, 0x20, 0x20, 0x00}},
        // The stem becomes the top row, the bars hang from the right.
        {"clockwise",
         [](Map& m, int c) { Rotate_Char(m, c, true); },
         {0x00, 0x7E, 0x0A, 0x0A, 0x0A, 0x0A, 0x02, 0x00}},
        {"anticlockwise",
         [](Map& m, int c) { Rotate_Char(m, c, false); },
         {0x00, 0x40, 0x50, 0x50, 0x50, 0x50, 0x7E, 0x00}},
    };
    // Each case starts from a fresh map so the cases cannot affect one another; F goes into bytes
    // 16 to 23, character 2.
    for (const Case& c : cases) {
        Map map = Patterned_Map();
        std::copy(f.begin(), f.end(), map.begin() + 16);
        // The expectation is the whole map with only character 2 replaced, so one comparison
        // checks both the edit and the untouched bytes.
        Map expected = map;
        std::copy(c.expected.begin(), c.expected.end(), expected.begin() + 16);
        c.apply(map, 2);
        EXPECT_EQ(map, expected) << c.name; // bytes 16..23 changed, and nothing else
    }
}

// Characters 0, 31 and 63 cover the first, a middle and the last slot, where off-by-one writes
// would spill over an edge.
TEST(Transforms, TwiceIsTheIdentityAndTouchesNoNeighbour) {
    for (const Transform& t : kSelfInverse) {
        for (int c : {0, 31, 63}) {
            Map map = Patterned_Map();
            const Map before = map;
            t.apply(map, c);
            for (std::size_t i = 0; i < map.size(); ++i) {
                // i / 8 is the character that owns byte i; only that character's bytes may differ.
                if (static_cast<int>(i / 8) != c) {
                    ASSERT_EQ(map[i], before[i]) << t.name << " char " << c << " byte " << i;
                }
            }
            // Guards against a transform that does nothing, which would otherwise pass the
            // apply-twice check.
            EXPECT_NE(Rows_Of(map, c), Rows_Of(before, c)) << t.name;
            t.apply(map, c);
            EXPECT_EQ(map, before) << t.name << " char " << c;
        }
    }
}

// Mirror reverses the bits inside each row and flip reverses the row order, so either order of the
// two must give the same map for all 64 characters.
TEST(Transforms, MirrorAndFlipCommute) {
    for (int c = 0; c < 64; ++c) {
        Map a = Patterned_Map();
        Map b = a;
        Mirror_Char(a, c);
        Flip_Char(a, c);
        Flip_Char(b, c);
        Mirror_Char(b, c);
        EXPECT_EQ(a, b) << c;
    }
}

// Every byte value goes into row 4 of character 9 (byte 76); reversing its eight binary digits
// gives the expected row, so 1 must become 128 and 0x0F must become 0xF0.
TEST(MirrorChar, ReversesTheBinaryDigitsOfEveryRow) {
    for (int b = 0; b < 256; ++b) {
        Map map(512, 0);
        map[8 * 9 + 4] = static_cast<std::uint8_t>(b);
        Mirror_Char(map, 9);
        std::string digits = Num_To_Bin(b, 8);
        std::reverse(digits.begin(), digits.end());
        EXPECT_EQ(map[8 * 9 + 4], Bin_To_Num(digits)) << b;
    }
}

TEST(Transforms, SymmetricCharactersAreFixedPoints) {
    Map map(512, 0);
    // Each row reads the same in both bit directions, for example 0x81 (10000001) and 0x66
    // (01100110).
    const Rows palindromes{0x00, 0x18, 0x3C, 0x81, 0xFF, 0x66, 0x42, 0x00};
    std::copy(palindromes.begin(), palindromes.end(), map.begin() + 8);
    Mirror_Char(map, 1);
    EXPECT_EQ(Rows_Of(map, 1), palindromes);

    // The row sequence reads the same from top and bottom, so flip leaves it unchanged.
    const Rows up_down{0x10, 0x28, 0x44, 0xFE, 0xFE, 0x44, 0x28, 0x10};
    std::copy(up_down.begin(), up_down.end(), map.begin() + 16);
    Flip_Char(map, 2);
    EXPECT_EQ(Rows_Of(map, 2), up_down);
}

TEST(Transforms, ClearThenInvertInksEverything) {
    Map map = Patterned_Map();
    Clear_Char(map, 40);
    EXPECT_EQ(Rows_Of(map, 40), Rows{});
    Invert_Char(map, 40);
    Rows full;
    full.fill(0xFF);
    EXPECT_EQ(Rows_Of(map, 40), full);
}

// A default-constructed buffer pastes as eight zero rows.
TEST(PasteChar, AnUnfilledBufferClears) {
    Map map = Patterned_Map();
    Paste_Char(map, 7, CopyBuffer{});
    EXPECT_EQ(Rows_Of(map, 7), Rows{});
}

// A pixel that leaves one edge comes back at the other: nothing is ever lost.
TEST(RollAndRotate, WrapAroundAndQuarterTurnsComposeAsExpected) {
    // Both factories bind a direction into a callable, so the identities below can be listed as
    // plain step sequences.
    const auto roll = [](Roll d) { return [d](Map& m, int c) { Roll_Char(m, c, d); }; };
    const auto turn = [](bool cw) { return [cw](Map& m, int c) { Rotate_Char(m, c, cw); }; };
    struct Identity {
        const char* name;
        std::vector<std::function<void(Map&, int)>> steps;
    };
    std::vector<Identity> identities = {
        {"up then down", {roll(Roll::Up), roll(Roll::Down)}},
        {"left then right", {roll(Roll::Left), roll(Roll::Right)}},
        {"clockwise then anticlockwise", {turn(true), turn(false)}},
        {"four quarter turns", {turn(true), turn(true), turn(true), turn(true)}},
    };
    // Each roll moves pixels one row or one bit with wrap-around, so eight in one direction return
    // every pixel home; each direction gets its own entry.
    for (Roll d : {Roll::Up, Roll::Down, Roll::Left, Roll::Right})
        identities.push_back({"eight rolls one way", std::vector(8, std::function(roll(d)))});
    for (const Identity& identity : identities)
        for (int c : {0, 17, 63}) {
            Map map = Patterned_Map();
            const Map before = map;
            for (const auto& step : identity.steps)
                step(map, c);
            EXPECT_EQ(map, before) << identity.name << ", char " << c;
        }

    // Two quarter turns are the half turn that mirror and flip make together.
    for (int c = 0; c < 64; ++c) {
        // Two clockwise quarter turns must equal reversing both the rows and the bits in each row.
        Map turned = Patterned_Map();
        Map half = turned;
        Rotate_Char(turned, c, true);
        Rotate_Char(turned, c, true);
        Mirror_Char(half, c);
        Flip_Char(half, c);
        EXPECT_EQ(turned, half) << c;
    }
}

// Kept in the release build (the tests build with NDEBUG): a character outside the map throws and
// no byte changes.
TEST(Transforms, OutOfRangeCharacterThrowsAndChangesNothing) {
    const Transform all[] = {
        kSelfInverse[0],
        kSelfInverse[1],
        kSelfInverse[2],
        {"Clear_Char", [](Map& m, int c) { Clear_Char(m, c); }},
        {"Roll_Char", [](Map& m, int c) { Roll_Char(m, c, Roll::Left); }},
        {"Rotate_Char", [](Map& m, int c) { Rotate_Char(m, c, true); }},
        {"Paste_Char",
         [](Map& m, int c) {
             Paste_Char(m, c, CopyBuffer{1, 2, 3, 4, 5, 6, 7, 8});
         }},
    };
    // A negative index, index 64 just past 512 / 8, a 511-byte map where character 63 would need
    // byte 511, and an empty map where even character 0 lies outside.
    const struct {
        std::size_t map_size;
        int c;
    } cases[] = {{512, -1}, {512, 64}, {511, 63}, {0, 0}};
    for (const Transform& t : all) {
        for (const auto& bad : cases) {
            Map map = Patterned_Map();
            // Shortens the patterned map for the short cases; a size of 512 leaves it as it was.
            map.resize(bad.map_size);
            const Map before = map;
            EXPECT_THROW(t.apply(map, bad.c), std::out_of_range)
                << t.name << " map " << bad.map_size << " char " << bad.c;
            // The whole map must be unchanged after the throw, so no transform may write any row
            // before checking the range.
            EXPECT_EQ(map, before) << t.name;
        }
    }
}
