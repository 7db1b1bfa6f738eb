#pragma once

#include "formats/map_readers.h"
#include "model/status.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// Text (no control characters but blanks and line ends) holding byte data in one of two shapes:
// - assembler: lines whose statement, after an optional label ("name:", or a name in the first
//   column), is DEFB, DB, BYTE, DFB, FCB or DC.B (any case, with or without a leading ".")
//   followed by a number; comments start with ";" or "//", or sit between "/*" and "*/";
// - C: an initializer "= { ... }" whose first item is a number (nested braces are read flat);
//   comments "//" and "/* */", preprocessor lines skipped.
// Both our exports are such text, and so are many other programs' sources.
bool Is_Byte_Source(std::span<const std::uint8_t> bytes);

// The bytes of the source's data, in order. Numbers may be written $3C, 0x3C, 3Ch, &3C, &H3C,
// %00111100, 0b00111100, 00111100b, decimal, with "#" before a prefixed one (#0x3C, #$3C); in C
// also octal (074) and with U/L suffixes; -128..-1 stand for 80h..FFh.
// Data comes in blocks: an initializer in C; in assembler, data lines up to the next label or
// other statement. The set is the first block of exactly 512 bytes, else all the data together
// when it adds up to 512 (a label for each character). Otherwise this fails with the count of
// bytes found (and of each block), or with the first item that is no byte, and its line.
Status Read_Byte_Source(std::span<const std::uint8_t> bytes, MapBytes& out);

// The same source's data blocks, in order, each of any length, for data that is not a set (a
// font of 768 or 2048 bytes). Blocks with an item that is no byte are left out; with no block
// left this fails with the first such item, or when the source holds no byte data.
Status Read_Byte_Blocks(std::span<const std::uint8_t> bytes,
                        std::vector<std::vector<std::uint8_t>>& out);

} // namespace tavrin
