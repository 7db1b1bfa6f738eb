#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrin {

// The ZX81's own character codes 0..63: what each one shows, and how text maps onto them.
// Codes 128..191 show the same glyphs in inverse video.

inline constexpr int kZX81Codes = 64;

// The one character each code 0..63 shows, as Unicode (the screen's typing and the font import
// both read it): 0 space, 1..10 the block graphics "▘▝▀▖▌▞▛▒" then the grey bottom and top
// halves U+1FB8F and U+1FB8E, 11.. the signs " £ $ : ? ( ) > < = + - * / ; , . then 0-9 and
// A-Z. 0 outside 0..63.
char32_t ZX81_Unicode(int code);

// What code 0..63 shows, as a reader would name it: "space", "quadrant top-left", "\"", "£",
// "0", "A"... (UTF-8). Empty outside 0..63.
std::string_view ZX81_Char_Name(int code);

// The code a typed character stands for: A-Z (a-z give the same codes), 0-9, space and
// " £ $ : ? ( ) > < = + - * / ; , . — nullopt for anything the ZX81 cannot show as text.
std::optional<std::uint8_t> ZX81_Code_Of(char32_t ch);

// Next code point of UTF-8 text s from i on, advancing i; U+FFFD for a malformed sequence.
char32_t Next_Code_Point(std::string_view s, std::size_t& i);

// UTF-8 text in ZX81 codes, one code a character; characters the ZX81 lacks are dropped and
// malformed UTF-8 counts as a character it lacks.
std::vector<std::uint8_t> ZX81_Codes(std::string_view utf8);

} // namespace tavrin
