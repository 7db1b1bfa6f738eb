// BASIC listings read back: whatever the first line number and line ends, the set its POKE lines
// hold; a listing that does not set every byte says which is missing.
#include "formats/listing_reader.h"

#include "formats/listing.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <regex>
#include <string>

namespace tavrin {
namespace {

std::span<const std::uint8_t> As_Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// text with its first line matching pattern replaced.
std::string Replaced(const std::string& text, const std::string& pattern, const std::string& with) {
    // Only the first match is replaced because of format_first_only, and pattern is a regex, so "
    // 8[0-9]+ POKE 8229, 1\r\n" removes one whole POKE line whatever its line number.
    return std::regex_replace(text, std::regex(pattern), with,
                              std::regex_constants::format_first_only);
}

// Views the string's characters as bytes without copying, so the span is only good while text
// lives; each caller here passes a string that outlives the call.
TEST(ReadListing, GivesThePokedSetWhateverTheFirstLineAndLineEnds) {
    const Bytes map = test::Random_Bytes(512, 51);
    const std::string crlf = Listing_Text(map, 8000);
    const std::pair<const char*, std::string> cases[] = {
        {"first line 8000, CR LF", crlf},
        {"first line 1", Listing_Text(map, 1)},
        {"first line -32768", Listing_Text(map, -32768)},
        {"first line 9999 (written from 9345)", Listing_Text(map, 9999)},
        {"LF line ends", std::regex_replace(crlf, std::regex("\r\n"), "\n")},
        {"byte order mark, blank lines, no last line end",
         "\xEF\xBB\xBF\r\n\r\n" + crlf.substr(0, crlf.size() - 2)},
        {"blanks around the numbers", std::regex_replace(crlf, std::regex(", "), " ,  ")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Is_Listing(As_Bytes(text)));
        MapBytes out{};
        ASSERT_TRUE(Read_Listing(As_Bytes(text), out).ok());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), map.begin()));
    }
}

TEST(ReadListing, ALaterPokeWinsAndPokesElsewhereAreLeftAlone) {
    const Bytes map(512, 0x55);
    std::string text = Listing_Text(map, 10);
    text += " 9000 POKE 8192, 7\r\n 9001 POKE 16418, 0\r\n 9002 PRINT \"DONE\"\r\n";
    MapBytes out{};
    ASSERT_TRUE(Read_Listing(As_Bytes(text), out).ok());
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0x55);
}

TEST(ReadListing, SaysWhatItCannotRead) {
    const std::string good = Listing_Text(Bytes(512, 1), 8000);
    const std::tuple<const char*, std::string, std::string> cases[] = {
        {"a POKE line gone", Replaced(good, " 8[0-9]+ POKE 8229, 1\r\n", ""),
         "the listing pokes 511 of the 512 bytes of the set; the first missing is byte 37 "
         "(POKE 8229)"},
        {"a POKE of an expression", Replaced(good, "POKE 8200, 1", "POKE 8200, A+1"),
         "(BASIC line 8021) pokes something other than a plain number"},
        {"a value over 255", Replaced(good, "POKE 8200, 1", "POKE 8200, 256"),
         "(BASIC line 8021) pokes 256, which is no byte"},
        {"a line without a number", Replaced(good, " 8028 ", ""),
         "line 29 of the listing is not a numbered BASIC line"},
        {"no character data", good.substr(0, good.find("REM CHAR")),
         "the listing has no \"REM CHAR:\" line"},
    };
    for (const auto& [what, text, message] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Is_Listing(As_Bytes(text)));
        MapBytes out{};
        // A fill of 9 shows any byte a failed read wrote before giving up.
        out.fill(9);
        const Status status = Read_Listing(As_Bytes(text), out);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(message), std::string::npos) << status.error();
        EXPECT_EQ(out[0], 9);
    }
}

// Only a numbered first line whose statement is REM INIT UDG counts, with a sign and blanks
// allowed around the number; the same REM on a later line, or no text at all, does not.
TEST(IsListing, OnlyOurListingsFirstLine) {
    const std::pair<const char*, bool> cases[] = {
        {"10 REM INIT UDG\n", true},  {"  -5 REM INIT UDG  \r\n", true},
        {"REM INIT UDG\n", false},    {"10 REM HELLO\n20 REM INIT UDG\n", false},
        {"10 PRINT \"HI\"\n", false}, {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Is_Listing(As_Bytes(text)), expected) << text;
}

} // namespace
} // namespace tavrin
