// The ZX81's character codes: names, typed characters and text.
#include "model/zx81_charset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace tavrin {
namespace {

// The drawing of the ROM set names every character on its "char <code>  <name>" line; the
// table must agree with it, so comments in exported sources say what the user sees.
TEST(ZX81Charset, NamesAgreeWithTheDrawingOfTheRomSet) {
    std::ifstream drawing(TAVRIN_FONT_DRAWING);
    ASSERT_TRUE(drawing) << TAVRIN_FONT_DRAWING;
    int seen = 0;
    for (std::string line; std::getline(drawing, line);) {
        if (!line.starts_with("char "))
            continue;
        const std::size_t gap = line.find("  ");
        ASSERT_NE(gap, std::string::npos) << line;
        const int code = std::stoi(line.substr(5, gap - 5));
        EXPECT_EQ(ZX81_Char_Name(code), line.substr(gap + 2)) << "code " << code;
        EXPECT_EQ(code, seen++);
    }
    EXPECT_EQ(seen, 64);
    // From the quote on, a code's name is the character that types it.
    for (int code = 11; code < 64; ++code)
        EXPECT_EQ(ZX81_Codes(ZX81_Char_Name(code)),
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>(code)})
            << code;
    EXPECT_EQ(ZX81_Char_Name(-1), "");
    EXPECT_EQ(ZX81_Char_Name(64), "");
}

TEST(ZX81Charset, TypedCharactersGiveTheirCodes) {
    const struct {
        char32_t ch;
        int code; // -1: none
    } table[] = {
        {U' ', 0},  {U'"', 11}, {U'£', 12},  {U'$', 13},  {U':', 14}, {U'?', 15},
        {U'(', 16}, {U')', 17}, {U'>', 18},  {U'<', 19},  {U'=', 20}, {U'+', 21},
        {U'-', 22}, {U'*', 23}, {U'/', 24},  {U';', 25},  {U',', 26}, {U'.', 27},
        {U'0', 28}, {U'9', 37}, {U'A', 38},  {U'Z', 63},  {U'a', 38}, {U'q', 54},
        {U'z', 63}, {U'!', -1}, {U'#', -1},  {U'\'', -1}, {U'@', -1}, {U'\n', -1},
        {U'é', -1}, {U'€', -1}, {U'\0', -1}, {U'[', -1},  {U'`', -1}, {U'{', -1},
    };
    for (const auto& [ch, code] : table) {
        const auto got = ZX81_Code_Of(ch);
        if (code < 0) {
            EXPECT_FALSE(got) << "U+" << std::hex << static_cast<unsigned>(ch);
        } else {
            ASSERT_TRUE(got) << "U+" << std::hex << static_cast<unsigned>(ch);
            EXPECT_EQ(*got, code) << "U+" << std::hex << static_cast<unsigned>(ch);
        }
    }
}

// The table the font import looks glyphs up by: every code its own character, the block
// graphics as the ROM draws them (9 grey below, 10 grey above), and typing agrees with it.
TEST(ZX81Charset, EachCodeShowsOneUnicodeCharacter) {
    const struct {
        int code;
        char32_t ch;
    } table[] = {
        {0, U' '},           {1, U'▘'},  {2, U'▝'},  {3, U'▀'},  {4, U'▖'},
        {5, U'▌'},           {6, U'▞'},  {7, U'▛'},  {8, U'▒'},  {9, U'\U0001FB8F'},
        {10, U'\U0001FB8E'}, {11, U'"'}, {12, U'£'}, {27, U'.'}, {28, U'0'},
        {37, U'9'},          {38, U'A'}, {63, U'Z'}, {-1, 0},    {64, 0},
    };
    for (const auto& [code, ch] : table)
        EXPECT_EQ(ZX81_Unicode(code), ch) << code;
    std::set<char32_t> seen;
    for (int code = 0; code < kZX81Codes; ++code) {
        EXPECT_TRUE(seen.insert(ZX81_Unicode(code)).second) << code;
        if (code == 0 || code >= 11)
            EXPECT_EQ(ZX81_Code_Of(ZX81_Unicode(code)), code) << code;
        else
            EXPECT_FALSE(ZX81_Code_Of(ZX81_Unicode(code))) << "block graphics are not typed";
    }
}

TEST(ZX81Charset, TextDropsWhatTheZX81Lacks) {
    using Codes = std::vector<std::uint8_t>;
    EXPECT_EQ(ZX81_Codes("Loader"), (Codes{49, 52, 38, 41, 42, 55}));
    EXPECT_EQ(ZX81_Codes("my_set-2!"), (Codes{50, 62, 56, 42, 57, 22, 30}));
    EXPECT_EQ(ZX81_Codes("£5 ü"), (Codes{12, 33, 0}));
    EXPECT_EQ(ZX81_Codes("a\xC3"), (Codes{38})); // cut-off sequence at the end
    EXPECT_EQ(ZX81_Codes("\xFF"
                         "B\x80"
                         "C"),
              (Codes{39, 40})); // stray bytes
    EXPECT_TRUE(ZX81_Codes("").empty());
}

} // namespace
} // namespace tavrin
