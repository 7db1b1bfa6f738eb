/*
 * Pins Num_To_Bin and Bin_To_Num with tables of cases, a length limit and a round trip of all 256
 * byte values. A width of 0 gives as many digits as the value needs. A width too small, a negative
 * width, an infinite value or a NaN each give "0". Negative values are written by their magnitude,
 * and fractions are dropped toward zero.
 */
#include "model/binary.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

using namespace tavrin;

TEST(NumToBin, Table) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::int16_t width;
        const char* expected;
    };
    const Case cases[] = {
        {0, 8, "00000000"},   {0, 0, "0"},          {1, 8, "00000001"},    {5, 0, "101"},
        {5, 3, "101"},        {5, 2, "0"},          {60, 8, "00111100"},   {128, 8, "10000000"},
        {255, 8, "11111111"}, {256, 8, "0"},        {256, 9, "100000000"}, {256, 0, "100000000"},
        {-5, 8, "00000101"},  {2.7, 8, "00000010"}, {0.5, 0, "0"},         {5, -1, "0"},
        {0, -3, "0"},         {1e308 * 10, 8, "0"}, {kNaN, 8, "0"},        {kNaN, 0, "0"},
        {-kNaN, 8, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Num_To_Bin(c.value, c.width), c.expected) << c.value << " width " << c.width;
}

TEST(BinToNum, Table) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0},           {"00000000", 0},    {"00000001", 1}, {"101", 5}, {"00111100", 60},
        {"11111111", 255}, {"100000000", 256}, {"1x1", 5},      {"12", 4},  {" 1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bin_To_Num(c.text), c.expected) << '"' << c.text << '"';
}

TEST(BinToNum, RefusesTextLongerThanItsCounter) {
    // 32767 characters are read; one more throws std::length_error.
    EXPECT_NO_THROW(Bin_To_Num(std::string(32767, '0')));
    EXPECT_THROW(Bin_To_Num(std::string(32768, '0')), std::length_error);
}

TEST(BinaryDigits, EveryByteRoundTripsThroughEightDigits) {
    // Every byte must give exactly eight digits that read back to the same byte.
    for (int b = 0; b < 256; ++b) {
        const std::string digits = Num_To_Bin(b, 8);
        ASSERT_EQ(digits.size(), 8u) << b;
        EXPECT_EQ(Bin_To_Num(digits), b);
    }
}
