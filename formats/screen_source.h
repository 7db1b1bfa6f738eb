#pragma once

#include "model/status.h"
#include "model/zx81_screen.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavrin {

// The symbol the sources give the display file unless told otherwise.
inline constexpr std::string_view kDefaultScreenLabel = "dfile";

enum class SourceLanguage { Asm, C };

// Source of codes' display file (Display_File_Bytes, 793 bytes) under label, which follows the
// set's label rules (Check_Label). Assembler: a comment, the label, a DEFB line of 76h, then one
// DEFB line a row, its 32 codes and 76h, "; row <n>". C and C++: "const unsigned char
// <label>[793] = { ... };" with external linkage in both, one line a row. LF line ends. Fails,
// leaving out as it was, for a bad label.
Status Screen_Source(SourceLanguage language, const ScreenCodes& codes, std::string_view label,
                     std::string& out);

// Accepts two labels that Check_Label accepts and that differ, also in case (the assemblers would
// take labels that differ only in case for one).
Status Check_Labels(std::string_view set_label, std::string_view screen_label);

// The set (map bytes 0..511 under map_label, as Asm_Text and C_Text write it), a blank line,
// then the display file under screen_label: one source for both. Fails, leaving out as it was,
// for labels that Check_Labels refuses or a map shorter than 512 bytes.
Status Set_And_Screen_Source(SourceLanguage language, std::span<const std::uint8_t> map,
                             std::string_view map_label, const ScreenCodes& codes,
                             std::string_view screen_label, std::string& out);

} // namespace tavrin
