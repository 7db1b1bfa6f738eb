#include "formats/line_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace tavrin {
namespace {

bool Is_Ignored(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n';
}
bool Is_Digit(char ch) {
    return ch >= '0' && ch <= '9';
}
char Upper(char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Value of ch as a digit of the given radix, or -1.
int Digit_Value(char ch, int radix) {
    int value = -1;
    if (Is_Digit(ch))
        value = ch - '0';
    else if (Upper(ch) >= 'A' && Upper(ch) <= 'F')
        value = Upper(ch) - 'A' + 10;
    return value < radix ? value : -1;
}

// "&H..." or "&O...": the digits that follow, as far as they go.
double Radix_Value(std::string_view digits, int radix) {
    double value = 0;
    for (char ch : digits) {
        const int d = Digit_Value(ch, radix);
        if (d < 0)
            break;
        value = value * radix + d;
    }
    return value;
}

// Keeps an absurd exponent such as "1E99999999999999999999" from overflowing while it is read;
// far beyond anything a double can express, so the result is the same.
constexpr std::int64_t kExponentCap = 1'000'000'000;

double Decimal_Value(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    // The number rewritten for from_chars, which knows neither "+", "D" nor a locale.
    std::string number;
    number.reserve(s.size() + 16);
    std::int64_t int_digits = 0;     // integer digits after leading zeros
    std::int64_t fraction_zeros = 0; // zeros right after the point, before any other digit
    bool seen_nonzero = false;
    bool any_digit = false;
    for (; i < s.size() && Is_Digit(s[i]); ++i) {
        number += s[i];
        any_digit = true;
        seen_nonzero = seen_nonzero || s[i] != '0';
        if (seen_nonzero)
            ++int_digits;
    }
    if (i < s.size() && s[i] == '.') {
        number += '.';
        for (++i; i < s.size() && Is_Digit(s[i]); ++i) {
            number += s[i];
            any_digit = true;
            if (!seen_nonzero && s[i] == '0')
                ++fraction_zeros;
            seen_nonzero = seen_nonzero || s[i] != '0';
        }
    }
    if (!any_digit)
        return 0;

    std::int64_t exponent = 0;
    if (i < s.size() && (Upper(s[i]) == 'E' || Upper(s[i]) == 'D')) {
        std::size_t j = i + 1;
        bool exponent_negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            exponent_negative = s[j] == '-';
            ++j;
        }
        // An E without digits after it is not part of the number: "1E" reads as 1.
        if (j < s.size() && Is_Digit(s[j])) {
            for (; j < s.size() && Is_Digit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), kExponentCap);
            if (exponent_negative)
                exponent = -exponent;
        }
    }
    if (exponent != 0) {
        char buffer[24];
        number += 'e';
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, exponent);
        number.append(buffer, written.ptr);
    }

    double value = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one follows from the decimal order.
        const std::int64_t order =
            int_digits > 0 ? exponent + int_digits : exponent - fraction_zeros;
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Nearest integer, halves to the even one, whatever the floating-point rounding mode.
double Round_Half_Even(double v) {
    double whole = std::floor(v);
    const double rest = v - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole;
}

} // namespace

double Val(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text)
        if (!Is_Ignored(ch))
            s += ch;

    if (s.size() >= 2 && s[0] == '&') {
        const std::string_view digits = std::string_view(s).substr(2);
        switch (Upper(s[1])) {
        case 'H':
            return Radix_Value(digits, 16);
        case 'O':
            return Radix_Value(digits, 8);
        default:
            return 0;
        }
    }
    return Decimal_Value(s);
}

std::optional<std::int16_t> First_Line_From_Answer(std::string_view answer) {
    constexpr double kLow = std::numeric_limits<std::int16_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
    const double value = Val(answer);
    // Checked before rounding so that huge values and infinities never reach the arithmetic.
    if (!std::isfinite(value) || value < kLow - 1.0 || value > kHigh + 1.0)
        return std::nullopt;
    const double line = Round_Half_Even(value);
    if (line < kLow || line > kHigh)
        return std::nullopt;
    return static_cast<std::int16_t>(line);
}

} // namespace tavrin
