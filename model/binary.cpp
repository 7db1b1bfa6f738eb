#include "model/binary.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tavrin {

std::string Num_To_Bin(double value, std::int16_t width) {
    const double v = std::fabs(value);
    if (!std::isfinite(v))
        return "0"; // NaN has no digits; infinity is too large to convert

    // Count the digits: n ends as the number of bits of the integer part.
    int n = -1;
    double p = 0;
    while (p <= v) {
        ++n;
        p = std::ldexp(1.0, n);
        if (std::isinf(p))
            return "0"; // too large to convert
    }

    // Restoring subtraction, most significant digit first; a fraction gives no digit.
    std::string s;
    s.reserve(static_cast<std::size_t>(n));
    double a = v;
    for (int k = n - 1; k >= 0; --k) {
        const double weight = std::ldexp(1.0, k);
        a -= weight;
        if (a >= 0) {
            s += '1';
        } else {
            a += weight;
            s += '0';
        }
    }
    if (s.empty())
        s.push_back('0');

    if (width == 0)
        return s;
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        return "0";
    const int padding = width - static_cast<int>(s.size());
    if (padding < 0)
        return "0"; // too narrow, or a negative width: never a cut-down number
    return std::string(static_cast<std::size_t>(padding), '0') + s;
}

double Bin_To_Num(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw std::length_error("Bin_To_Num: text longer than 32767 characters");
    const int length = static_cast<int>(text.size());
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        const int d = (ch >= '0' && ch <= '9') ? ch - '0' : 0;
        sum += d * std::ldexp(1.0, length - 1 - i);
    }
    return sum;
}

} // namespace tavrin
