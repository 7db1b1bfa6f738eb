#include "model/zx81_charset.h"

#include <array>
#include <utility>

namespace tavrin {
namespace {

constexpr std::array<std::string_view, 64> kNames = {
    "space",
    "quadrant top-left",
    "quadrant top-right",
    "top half",
    "quadrant bottom-left",
    "left half",
    "quadrants top-right+bottom-left",
    "three quadrants (all but bottom-right)",
    "grey",
    "grey bottom half",
    "grey top half",
    "\"",
    "£",
    "$",
    ":",
    "?",
    "(",
    ")",
    ">",
    "<",
    "=",
    "+",
    "-",
    "*",
    "/",
    ";",
    ",",
    ".",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
};

// Next code point of s from i on, advancing i; U+FFFD for a malformed sequence.
char32_t Next_Code_Point(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::string_view ZX81_Char_Name(int code) {
    if (code < 0 || code >= static_cast<int>(kNames.size()))
        return {};
    return kNames[static_cast<std::size_t>(code)];
}

std::optional<std::uint8_t> ZX81_Code_Of(char32_t ch) {
    if (ch >= U'a' && ch <= U'z')
        ch = ch - U'a' + U'A';
    if (ch >= U'A' && ch <= U'Z')
        return static_cast<std::uint8_t>(38 + (ch - U'A'));
    if (ch >= U'0' && ch <= U'9')
        return static_cast<std::uint8_t>(28 + (ch - U'0'));
    static constexpr std::pair<char32_t, std::uint8_t> kSigns[] = {
        {U' ', 0},  {U'"', 11}, {U'£', 12}, {U'$', 13}, {U':', 14}, {U'?', 15},
        {U'(', 16}, {U')', 17}, {U'>', 18}, {U'<', 19}, {U'=', 20}, {U'+', 21},
        {U'-', 22}, {U'*', 23}, {U'/', 24}, {U';', 25}, {U',', 26}, {U'.', 27},
    };
    for (const auto& [sign, code] : kSigns)
        if (sign == ch)
            return code;
    return std::nullopt;
}

std::vector<std::uint8_t> ZX81_Codes(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < utf8.size();)
        if (const auto code = ZX81_Code_Of(Next_Code_Point(utf8, i)))
            codes.push_back(*code);
    return codes;
}

} // namespace tavrin
