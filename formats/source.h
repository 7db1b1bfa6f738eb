#pragma once

#include "model/status.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavrin {

// The symbol the assembler and C sources give the set unless told otherwise.
inline constexpr std::string_view kDefaultLabel = "charset";

// Accepts a label that pasmo, z80asm, C (C99 on) and C++ all take as a plain name of their own:
// a letter or "_", then letters, digits and "_"; not a reserved word of either assembler (Z80
// mnemonics, registers, flags, directives, operators: any case) nor a keyword of C or C++; not a
// name those languages keep for their compilers ("_" and a capital, "__" anywhere) or that GNU
// compilers predefine; not "main".
Status Check_Label(std::string_view label);
// Why label cannot serve as Check_Label says (a phrase to follow "Cannot ...: "), or an empty text.
std::string Label_Fault(std::string_view label);

// Assembler source: a comment, the label, then 64 lines "DEFB $3C,$42,..." (map bytes 0..511,
// 8 a line) each with "; <code> <glyph name>". LF line ends. Fails, leaving out as it was, for a
// bad label or a map shorter than 512 bytes.
Status Asm_Text(std::span<const std::uint8_t> map, std::string_view label, std::string& out);

// C and C++ source: "const unsigned char <label>[512] = { ... };" with external linkage in both
// languages, 8 bytes a line, each line with "/* <code> <glyph name> */". Fails as Asm_Text does.
Status C_Text(std::span<const std::uint8_t> map, std::string_view label, std::string& out);

} // namespace tavrin
