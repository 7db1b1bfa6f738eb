#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrin {

// The number at the start of text, read as BASIC's VAL reads it: blanks, tabs and line feeds are
// ignored wherever they stand; optional sign, digits, decimal point, E or D exponent; "&H" and
// "&O" make hexadecimal and octal. No number at the start gives 0.
double Val(std::string_view text);

// First listing line from the answer typed for it: Val, then the nearest integer with halves to
// even. nullopt when that lies outside -32768..32767.
std::optional<std::int16_t> First_Line_From_Answer(std::string_view answer);

} // namespace tavrin
