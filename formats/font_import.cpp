/*
 * Parses the code ranges a user writes and lays a font's glyphs over a ZX81 character map.
 * Parse_Code_Range checks each end through Code. Import_Font copies the map, then for each code in
 * the range looks up the glyph of the character that code shows and writes it at code * 8, listing
 * the codes that took a glyph and those whose character the font lacks.
 */
#include "formats/font_import.h"

#include "formats/map_bytes.h"
#include "model/zx81_charset.h"

#include <algorithm>
#include <charconv>

namespace tavrin {
namespace {

// Only a whole decimal text in 0..kZX81Codes-1 gives a code: an empty text, "3x" or "-1" give
// nullopt.
std::optional<int> Code(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value >= kZX81Codes)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<CodeRange> Parse_Code_Range(std::string_view text) {
    if (text == "all")
        return kAllCodes;
    const std::size_t dash = text.find('-');
    const auto first = Code(text.substr(0, dash));
    // Without a dash the one code is both ends, so "38" gives {38, 38}; "5-" fails on its empty
    // second half and "-5" on its empty first.
    const auto last = dash == std::string_view::npos ? first : Code(text.substr(dash + 1));
    if (!first || !last || *first > *last)
        return std::nullopt;
    return CodeRange{*first, *last};
}

Status Import_Font(const Font& font, std::span<const std::uint8_t> map, CodeRange codes,
                   FontImport& out) {
    if (std::string fault = Short_Map_Fault(map); !fault.empty())
        return Status::Failure("Cannot import the font: " + fault);
    FontImport result;
    result.map.assign(map.begin(), map.end());
    // The clamp keeps a CodeRange built by hand, not through Parse_Code_Range, inside
    // 0..kZX81Codes-1, so code * 8 is never negative.
    for (int code = std::max(codes.first, 0); code <= std::min(codes.last, kZX81Codes - 1);
         ++code) {
        const auto glyph = font.glyphs.find(ZX81_Unicode(code));
        if (glyph == font.glyphs.end()) {
            result.missing.push_back(code);
            continue;
        }
        // The glyph lands from byte code * 8 on: code 38 starts at byte 304.
        std::ranges::copy(glyph->second, result.map.begin() + code * 8);
        result.replaced.push_back(code);
    }
    out = std::move(result);
    return Status::Ok();
}

} // namespace tavrin
