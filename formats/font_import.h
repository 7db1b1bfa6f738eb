#pragma once

#include "formats/font_source.h"
#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavrin {

// The ZX81 codes an import replaces, first to last.
struct CodeRange {
    int first = 11; // by default the signs, digits and letters: the block graphics stay the ZX81's
    int last = 63;
};

inline constexpr CodeRange kAllCodes{0, 63};

// A range as a user writes it: "11-63", one code "38", or "all"; nullopt outside 0..63 or with
// the first code after the last.
std::optional<CodeRange> Parse_Code_Range(std::string_view text);

struct FontImport {
    Bytes map;                 // the map with the font's glyphs in place
    std::vector<int> replaced; // codes that took the font's glyph, first to last
    std::vector<int> missing;  // codes whose character the font has no glyph for: left as they were
};

// For each code of codes, the font's glyph of the character the code shows (ZX81_Unicode) put
// over map. Fails for a map shorter than 512 bytes; bytes past 512 are kept.
Status Import_Font(const Font& font, std::span<const std::uint8_t> map, CodeRange codes,
                   FontImport& out);

} // namespace tavrin
