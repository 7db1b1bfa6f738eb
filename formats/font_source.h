#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// One 8x8 glyph as a ZX81 character holds it: row 0 (top) first, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// A foreign font, reduced to what an import needs: its 8x8 glyphs by the Unicode character they
// show. A character the font draws twice keeps its first glyph.
struct Font {
    std::string kind; // what was read, for a reader: "PSF2 font, 256 glyphs"
    std::map<char32_t, Glyph> glyphs;
};

// The fonts a file can be read as.
struct FontFormat {
    std::string_view name;        // the command line's word: "spectrum"
    std::string_view description; // for a reader: "Spectrum font: characters 32-127 (768 bytes)"
    bool raw;                     // glyphs one after the other, told apart only by their size
};

// Every format, raw layouts first, in the order a user is offered them.
std::span<const FontFormat> Font_Formats();
// nullptr for a name that is no format's.
const FontFormat* Find_Font_Format(std::string_view name);

// The most a font file may hold, packed or unpacked: a TrueType font with every script is large.
inline constexpr std::size_t kMaxFontBytes = 32 * 1024 * 1024;

struct FontOptions {
    const FontFormat* format = nullptr; // nullptr: the one the bytes are recognised as
    std::size_t offset = 0; // where the font starts, in the unpacked bytes or the source's data
};

// The formats a file's bytes can be read as from offset on. gzip or zlib data is unpacked first,
// and an assembler or C source holding byte data (DEFB lines, a C array) gives its data: the
// first block of a raw layout's size, else all its blocks together. Then the formats are
// one when the content or size says which, several when the size fits more than one raw layout
// (1024 bytes: a PC font or an Atari one), none when nothing fits. At an offset, a size that
// fits no layout exactly lists every raw layout the bytes are long enough for.
Status Font_Candidates(std::span<const std::uint8_t> file, std::size_t offset,
                       std::vector<const FontFormat*>& out);

// Reads a font from a file's bytes: options.format, or the one format they are recognised as.
// Raw layouts take as many glyphs as they can hold from the offset on; more bytes are ignored.
// Fails, leaving out as it was, with the reason (a format that does not fit, a damaged file,
// glyphs that are not 8 pixels high, an ambiguous size with its candidates); the message names
// the file the bytes came from when named is given.
Status Read_Font(std::span<const std::uint8_t> file, const FontOptions& options, Font& out,
                 const std::filesystem::path& named = {});

// Read_Font_File, then Read_Font naming the file.
Status Open_Font(const std::filesystem::path& path, const FontOptions& options, Font& out,
                 const Read_Options& read_options = {});

// The bytes of the file at path (at most kMaxFontBytes), for Font_Candidates and Read_Font.
Status Read_Font_File(const std::filesystem::path& path, Bytes& out,
                      const Read_Options& read_options = {});

// An offset as a user writes it: decimal, or hexadecimal as 0x1E00, $1E00 or 1E00h.
std::optional<std::size_t> Parse_Font_Offset(std::string_view text);

} // namespace tavrin
