#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Binary digit string of |value|, most significant digit first, left-padded with "0" to width
// (0: no padding). A width too small for the digits, or negative, gives "0", and so do NaN and
// infinity.
std::string Num_To_Bin(double value, std::int16_t width);

// Each character weighs the power of two of its place from the right; "0".."9" count with their
// digit value, anything else as 0. Throws std::length_error past 32767 characters.
double Bin_To_Num(std::string_view text);

} // namespace tavrin
