#include "formats/line_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {
namespace {

struct Answer {
    std::string text;
    std::optional<std::int16_t> first_line; // nullopt: out of range
};

const Answer kAnswers[] = {
    // Plain numbers, and no number at all.
    {"8000", 8000},
    {"", 0},
    {"abc", 0},
    {"100abc", 100},
    {"+12", 12},
    {"-5", -5},
    {".", 0},
    {"-", 0},
    {"--5", 0},
    {"1.2.3", 1},
    {"3,5", 3}, // a comma is never a decimal point
    // Blanks, tabs and line feeds count nowhere.
    {" 8 000", 8000},
    {"\t80\n00 ", 8000},
    {"- 5", -5},
    {"& H 1F 40", 8000},
    {"1 E 3", 1000},
    // Halves go to the even neighbour, on both sides of zero.
    {"7.5", 8},
    {"8.5", 8},
    {"8000.5", 8000},
    {"0.5", 0},
    {".5", 0},
    {"1.5", 2},
    {"7.4999", 7},
    {"7.5001", 8},
    {"-2.5", -2},
    {"-3.5", -4},
    {"-0.4", 0},
    // Exponents, E or D, either case; an E without digits ends the number.
    {"1E3", 1000},
    {"1D3", 1000},
    {"1e3", 1000},
    {"1d+3", 1000},
    {"1000000E-3", 1000},
    {"25E-1", 2},
    {"1E", 1},
    {"12E+", 12},
    {"1E-400", 0},
    {"0E999999", 0},
    // Hexadecimal and octal.
    {"&H1F40", 8000},
    {"&h1f40", 8000},
    {"&O17", 15},
    {"&o17", 15},
    {"&O18", 1},
    {"&H", 0},
    {"&X12", 0},
    {"&HZ", 0},
    // The edges of a 16-bit line number, and beyond.
    {"32767", 32767},
    {"-32768", -32768},
    {"32767.4", 32767},
    {"-32768.5", -32768},
    {"32767.5", std::nullopt},
    {"-32768.6", std::nullopt},
    {"32768", std::nullopt},
    {"-32769", std::nullopt},
    {"&H8000", std::nullopt},
    {"&O100000", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"1E400", std::nullopt},
    {"-1E400", std::nullopt},
    {"1E99999999999999999999", std::nullopt},
    {"0.0000000001E400", std::nullopt},
    {std::string(400, '9'), std::nullopt},
    {"&H" + std::string(300, 'F'), std::nullopt},
};

TEST(FirstLineFromAnswer, ReadsEveryKindOfAnswer) {
    for (const Answer& a : kAnswers) {
        SCOPED_TRACE("answer \"" + a.text + "\"");
        EXPECT_EQ(First_Line_From_Answer(a.text), a.first_line);
    }
}

TEST(Val, KeepsTheFractionAndTheSign) {
    EXPECT_DOUBLE_EQ(Val("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(Val("-0.75x"), -0.75);
    EXPECT_DOUBLE_EQ(Val("2.5D-1"), 0.25);
    EXPECT_DOUBLE_EQ(Val("&HfF"), 255.0);
    EXPECT_DOUBLE_EQ(Val("-&H10"), 0.0); // the sign belongs to decimal numbers only
}

} // namespace
} // namespace tavrin
