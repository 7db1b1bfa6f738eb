#pragma once

#include "model/grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The value of a hex digit of either case, or -1.
int Hex_Digit(char ch);

// A character as text for the clipboard: its 8 bytes in hex on one line ("3C 42 99 A1 A1 99 42
// 3C"), then its 8 rows drawn with '#' (ink) and '.' (paper), every line ended by "\n".
std::string Char_To_Text(const CharRows& rows);

// Reads either form (bytes may run over several lines), or both as Char_To_Text writes them (the
// drawing must then agree with the bytes). Bytes may carry a "0x", "$" or "&H" prefix and be
// separated by commas and any blanks. nullopt, with the reason in *error, for anything else.
std::optional<CharRows> Char_From_Text(std::string_view text, std::string* error = nullptr);

} // namespace tavrin
