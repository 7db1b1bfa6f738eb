#pragma once

// The readers behind Read_Font, one for each kind of font file. Each returns an empty text once
// it has filled the font, or the reason it could not, leaving the font as it was.
#include "formats/font_source.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A raw layout: glyph after glyph, 8 bytes each, position p showing Character(p).
struct RawLayout {
    std::string_view name;
    std::size_t start;              // the byte where glyph 0 starts (a ZX81 ROM's font is at 1E00h)
    std::size_t min_glyphs;         // a file shorter than this is not of the layout
    std::size_t max_glyphs;         // the most the layout holds; more bytes are ignored
    std::vector<std::size_t> sizes; // the file sizes recognised as the layout
    char32_t (*character)(std::size_t position); // 0: no character
};

// nullptr for a name that is no raw layout's.
const RawLayout* Find_Raw_Layout(std::string_view name);
// The layouts a file of size bytes is recognised as, in the order of Font_Formats.
std::vector<const RawLayout*> Raw_Layouts_Of_Size(std::size_t size);
// Whether the layout can be read from bytes of this size, at least its fewest glyphs.
bool Raw_Layout_Fits(const RawLayout& layout, std::size_t size);
std::string Read_Raw_Font(std::span<const std::uint8_t> bytes, const RawLayout& layout, Font& out);

// Code page 437, the PC's own and the Linux console's default: what position 0..255 shows.
char32_t Cp437(std::size_t position);

// PSF1 and PSF2, by their magic numbers.
bool Is_Psf(std::span<const std::uint8_t> bytes);
std::string Read_Psf(std::span<const std::uint8_t> bytes, Font& out);

// BDF, PCF, TrueType and OpenType, through FreeType.
enum class FreeTypeKind { None, Bdf, Pcf, TrueType };
FreeTypeKind FreeType_Kind_Of(std::span<const std::uint8_t> bytes);
std::string Read_FreeType_Font(std::span<const std::uint8_t> bytes, Font& out);

} // namespace tavrin
