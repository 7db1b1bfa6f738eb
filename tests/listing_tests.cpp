/*
 * Checks the BASIC listing that Listing_Text makes from a character map and the file that
 * Save_Listing writes. Lines splits the text at CR LF, failing on any unprintable character or
 * unterminated tail, and Field builds the number prefix each line starts with, so the tests can
 * compare exact lines. They pin fixed lines of a worked example, every POKE of an irregular map,
 * text lengths and numbering from a clamped first line. Saving is checked three ways: a longer
 * file replaced whole, a missing folder refused, and a read-only file left untouched with nothing
 * left beside it.
 */
#include "formats/listing.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;

using Map = std::vector<std::uint8_t>;

// The lines of a listing, each checked to end with CR LF and to hold nothing but printable ASCII.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Each step moves start past the CR LF just found, so a text ending without CR LF leaves a
        // tail that is reported, and an empty text gives no lines.
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start);
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(
            std::all_of(line.begin(), line.end(), [](char ch) { return ch >= 32 && ch < 127; }))
            << "line " << lines.size() << ": " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// The line number field at the start of a line, as the listing writes it.
std::string Field(int n) {
    // Non-negative numbers get a blank where a minus would go, negatives only the minus, and both
    // end in a blank: Field(8000) is " 8000 ", Field(-5) is "-5 ".
    return (n >= 0 ? " " : "") + std::to_string(n) + " ";
}

Map Worked_Example_Map() {
    Map map(512, 0);
    // The rows 255, six times 129, then 255 draw a hollow square; placed at bytes 8 to 15 they are
    // character 1, whose POKE lines below show the same values.
    const std::uint8_t square[] = {255, 129, 129, 129, 129, 129, 129, 255};
    std::copy(std::begin(square), std::end(square), map.begin() + 8);
    return map;
}

TEST(ListingText, MatchesTheWorkedExample) {
    const std::vector<std::string> lines = Lines(Listing_Text(Worked_Example_Map(), 8000));
    // 590 = 11 opening lines + 64 characters × (one REM + 8 POKEs) + 3 closing lines, which puts
    // character 63's REM at offset 11 + 9 × 63 = 578.
    ASSERT_EQ(lines.size(), 590u);
    const std::pair<int, std::string> expected[] = {
        {0, " 8000 REM INIT UDG"},
        {1, " 8001 LET UDG=(PEEK 16426*256)+PEEK 16425+5"},
        {2, " 8002 REM XXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {3, " 8003 FAST"},
        {4, " 8004 LET C = 256"},
        {5, " 8005 LET C$ = \"21001E110020010002EDB0210022363E2336202336ED2336472336C9C900\""},
        {6, " 8006 FOR R = UDG TO UDG + 28"},
        {7, " 8007 POKE R,CODE C$(1)*16+CODE C$(2)-476"},
        {8, " 8008 LET C$=C$(3 TO )"},
        {9, " 8009 NEXT R"},
        {10, " 8010 RAND USR UDG"},
        {11, " 8011 REM CHAR: - 0 -"},
        {12, " 8012 POKE 8192, 0"},
        {20, " 8020 REM CHAR: - 1 -"},
        {21, " 8021 POKE 8200, 255"},
        {22, " 8022 POKE 8201, 129"},
        {27, " 8027 POKE 8206, 129"},
        {28, " 8028 POKE 8207, 255"},
        {578, " 8578 REM CHAR: - 63 -"},
        {579, " 8579 POKE 8696, 0"},
        {586, " 8586 POKE 8703, 0"},
        {587, " 8587 RAND USR 8704"},
        {588, " 8588 SLOW"},
        {589, " 8589 RETURN"},
    };
    for (const auto& [offset, text] : expected)
        EXPECT_EQ(lines[offset], text) << "offset " << offset;
}

// Every character block, with every row value of an irregular map, in order.
TEST(ListingText, PokesEveryRowOfEveryCharacter) {
    Map map(512);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::vector<std::string> lines = Lines(Listing_Text(map, 100));
    ASSERT_EQ(lines.size(), 590u);
    for (int c = 0; c < 64; ++c) {
        // Character c's REM sits at offset 11 + 9c and its row r pokes 8192 + 8c + r: for c = 1, r
        // = 0 that is offset 21 and address 8200.
        const int block = 11 + 9 * c;
        EXPECT_EQ(lines[block], Field(100 + block) + "REM CHAR: -" + Field(c) + "-");
        for (int r = 0; r < 8; ++r) {
            const int index = 8 * c + r;
            EXPECT_EQ(lines[block + 1 + r], Field(100 + block + 1 + r) + "POKE " +
                                                std::to_string(8192 + index) + ", " +
                                                std::to_string(map[index]));
        }
    }
}

TEST(ListingText, SizeDependsOnTheValuesWritten) {
    // The two sizes differ by 1024, two more characters for each of the 512 values written as
    // "255" instead of "0".
    EXPECT_EQ(Listing_Text(Map(512, 0), 8000).size(), 12161u);
    EXPECT_EQ(Listing_Text(Map(512, 255), 8000).size(), 13185u);
}

struct Numbering {
    std::int16_t first_line;
    int written_first; // after the clamp
};

TEST(ListingText, NumbersFromTheClampedFirstLineWithoutGaps) {
    // First lines above 9345 are written from 9345, so the last line, 589 further on, never goes
    // past 9934; zero and negative first lines are kept as given.
    const Numbering cases[] = {
        {8000, 8000},  {9344, 9344}, {9345, 9345}, {9999, 9345},
        {32767, 9345}, {0, 0},       {-5, -5},     {-32768, -32768},
    };
    for (const Numbering& n : cases) {
        SCOPED_TRACE("first line " + std::to_string(n.first_line));
        const std::vector<std::string> lines = Lines(Listing_Text(Map(512, 0), n.first_line));
        ASSERT_EQ(lines.size(), 590u);
        for (int k = 0; k < 590; ++k)
            ASSERT_EQ(lines[k].rfind(Field(n.written_first + k), 0), 0u)
                << "offset " << k << ": " << lines[k];
        EXPECT_EQ(lines.front(), Field(n.written_first) + "REM INIT UDG");
        EXPECT_EQ(lines.back(), Field(n.written_first + 589) + "RETURN");
    }
}

TEST(ListingText, NegativeFirstLineWritesTheMinusInPlaceOfTheSpace) {
    const std::vector<std::string> lines = Lines(Listing_Text(Map(512, 0), -5));
    ASSERT_EQ(lines.size(), 590u);
    EXPECT_EQ(lines[0], "-5 REM INIT UDG");
    EXPECT_EQ(lines[5].rfind(" 0 LET C$ = ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[589], " 584 RETURN");
    EXPECT_EQ(Lines(Listing_Text(Map(512, 0), 9344)).back(), " 9933 RETURN");
    EXPECT_EQ(Lines(Listing_Text(Map(512, 0), 9999)).back(), " 9934 RETURN");
}

TEST(ListingText, IgnoresMapBytesBeyond512) {
    Map longer = Worked_Example_Map();
    const Map first512 = longer;
    // The eight 0xAB bytes lie past byte 512, so both texts must be equal.
    longer.insert(longer.end(), 8, 0xAB);
    EXPECT_EQ(Listing_Text(longer, 8000), Listing_Text(first512, 8000));
}

TEST(SaveListing, ReplacesALongerFileWhole) {
    TempDir dir;
    const fs::path path = dir / "chars.txt";
    // The 20000-byte old file is longer than any listing, which the sizes above put between 12161
    // and 13185 characters, so an exact match shows no old tail remains.
    Write_Bytes(path, std::vector<std::uint8_t>(20000, 'x'));
    const Map map = Worked_Example_Map();
    ASSERT_TRUE(Save_Listing(map, path, 8000).ok());
    const std::string expected = Listing_Text(map, 8000);
    EXPECT_EQ(Read_Bytes(path), std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(SaveListing, MissingFolderFailsNamingThePath) {
    TempDir dir;
    const fs::path path = dir / "no such folder" / "chars.txt";
    const Status status = Save_Listing(Map(512, 0), path, 8000);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
    // A failed save must not create the missing folder.
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

TEST(SaveListing, UnwritableFileIsLeftAsItWas) {
    TempDir dir;
    // A folder anyone may write in, holding a file that is read-only: only the file refuses.
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path path = dir / "chars.txt";
    const std::vector<std::uint8_t> old_bytes = {'o', 'l', 'd', '\r', '\n'};
    Write_Bytes(path, old_bytes);
    test::Make_Read_Only(path);

    // Three codes let the expectation below tell a save that went through apart from a refusal
    // whose message lacks the path.
    enum { kRefused = 0, kWritten = 1, kNoPathInMessage = 2 };
    const int outcome = test::Run_Unprivileged([&] {
        const Status status = Save_Listing(Map(512, 0), path, 8000);
        if (status.ok())
            return int{kWritten};
        return status.error().find(path.string()) == std::string::npos ? int{kNoPathInMessage}
                                                                       : int{kRefused};
    });
    EXPECT_EQ(outcome, kRefused);
    EXPECT_EQ(Read_Bytes(path), old_bytes);
    // After the refusal the folder must hold chars.txt alone, so any other file the save made has
    // to be gone.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        entries.push_back(entry.path());
    EXPECT_EQ(entries, std::vector<fs::path>{path}) << "a temporary file was left behind";
}

} // namespace
} // namespace tavrin
