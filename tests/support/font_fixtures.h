#pragma once

// Fonts the tests write themselves: raw layouts whose every glyph tells its position, a PSF2 with
// its Unicode table, and a BDF.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

// Glyph p of a raw fixture: its position in its first two bytes, then a pattern no ZX81 glyph has.
inline std::array<std::uint8_t, 8> Position_Glyph(std::size_t p) {
    return {static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p),
            0x81,
            0x42,
            0x24,
            0x18,
            0xFF,
            0x7E};
}

// size bytes of filler with Position_Glyph(p) at font_at + 8p for every glyph that fits.
inline std::vector<std::uint8_t> Raw_Font(std::size_t size, std::size_t font_at = 0) {
    std::vector<std::uint8_t> bytes(size, 0x33);
    for (std::size_t p = 0; font_at + 8 * (p + 1) <= size; ++p) {
        const auto glyph = Position_Glyph(p);
        std::copy(glyph.begin(), glyph.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(font_at + 8 * p));
    }
    return bytes;
}

// bytes as source lines of 8 items, each line "<prefix>item, item, ...<suffix>".
inline std::string Source_Lines(const std::vector<std::uint8_t>& bytes, const std::string& prefix,
                                const std::string& suffix, const char* item_format) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        text += prefix;
        for (std::size_t k = i; k < std::min(i + 8, bytes.size()); ++k) {
            char item[16];
            std::snprintf(item, sizeof item, item_format, bytes[k]);
            text += (k == i ? "" : ", ") + std::string(item);
        }
        text += suffix + "\n";
    }
    return text;
}

// A PSF2 font of glyphs.size() glyphs width x height (rows of one byte: width at most 8), with a
// Unicode table when table is not empty: one UTF-8 entry a glyph, written as given (so that it
// may hold the 0xFE sequence mark).
inline std::vector<std::uint8_t> Psf2(const std::vector<std::vector<std::uint8_t>>& glyphs,
                                      std::uint32_t width, std::uint32_t height,
                                      const std::vector<std::string>& table = {}) {
    std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
    const auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(0);                                         // version
    put(32);                                        // header size
    put(table.empty() ? 0 : 1);                     // flags: has a Unicode table
    put(static_cast<std::uint32_t>(glyphs.size())); // glyphs
    put(height);                                    // bytes a glyph
    put(height);
    put(width);
    for (const auto& glyph : glyphs)
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    for (const std::string& entry : table) {
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        bytes.push_back(0xFF);
    }
    return bytes;
}

// A BDF font, ascent 7 and descent 1, in Unicode, of (encoding, "BBX w h x y" and hex rows).
struct BdfChar {
    int encoding;
    std::string bbx; // "8 8 0 -1"
    std::vector<std::string> rows;
};

inline std::string Bdf(const std::vector<BdfChar>& chars) {
    std::string text =
        "STARTFONT 2.1\nFONT -test-fixture-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 5\n"
        "PIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\nCHARSET_REGISTRY \"ISO10646\"\n"
        "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS " +
        std::to_string(chars.size()) + "\n";
    for (const BdfChar& c : chars) {
        text += "STARTCHAR U" + std::to_string(c.encoding) + "\nENCODING " +
                std::to_string(c.encoding) + "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX " + c.bbx +
                "\nBITMAP\n";
        for (const std::string& row : c.rows)
            text += row + "\n";
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

} // namespace tavrin::test
