// The Linux console's PC Screen Fonts, versions 1 and 2.
#include "formats/font_readers.h"

#include "model/zx81_charset.h"

#include <algorithm>
#include <string_view>

namespace tavrin {
namespace {

// The signatures Is_Psf and Read_Psf look for at the very start of the bytes. A PSF1 header is 4
// bytes: the signature, a mode byte and the glyph height. A PSF2 header is at least 32 bytes, with
// little-endian 32-bit fields at offsets 8 to 28.
constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};

// PSF1 mode bits, read from header byte 2. The first means 512 glyphs rather than 256, and either
// of the other two means a Unicode table follows the glyphs.
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
// PSF2 flag bit, read from the 32-bit flags word at offset 12.
constexpr std::uint32_t kPsf2HasTable = 0x01;

// True only when bytes is at least as long as magic and begins with it, so a shorter input is
// never read past its end.
bool Starts_With(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Little-endian word at at. The caller must make sure at + 3 is in range, which Read_Psf does by
// requiring 32 header bytes before it reads offsets 8 to 28.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// What the glyphs and their table are, once the header is read.
struct Layout {
    // The defaults fit a PSF1 glyph, whose header has no width field, so the width stays 8. Glyph
    // n starts at glyphs_at + n * glyph_bytes, and any Unicode table begins right after the last
    // glyph.
    std::size_t glyphs_at = 0;
    std::size_t count = 0;
    std::size_t width = 8;
    std::size_t height = 8;
    std::size_t glyph_bytes = 8;
    bool has_table = false;
};

// Returns an empty text when the layout can be imported, otherwise the reason. Each row must fit
// in one byte and a glyph must be exactly 8 rows, so glyph_bytes has to equal the height. For
// example, 256 glyphs of 8 bytes at offset 32 need at least 32 + 2048 = 2080 bytes.
std::string Check_Layout(std::span<const std::uint8_t> bytes, const Layout& l,
                         std::string_view version) {
    if (l.width == 0 || l.width > 8 || l.height != 8)
        return "its glyphs are " + std::to_string(l.width) + "x" + std::to_string(l.height) +
               " pixels; only fonts 8 pixels high and at most 8 wide can be imported";
    if (l.glyph_bytes != l.height || l.count == 0 || l.count > 65536 ||
        l.glyphs_at + l.count * l.glyph_bytes > bytes.size())
        return "this " + std::string(version) + " font is damaged or cut short";
    return {};
}

// The glyph's rows under ch.
void Add(Font& font, std::span<const std::uint8_t> bytes, const Layout& l, std::size_t glyph,
         char32_t ch) {
    // Copies 8 bytes, which Check_Layout has made equal to glyph_bytes. try_emplace keeps the
    // first glyph given for a character, so a later glyph listing the same code point does not
    // replace it.
    Glyph g;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(l.glyphs_at + glyph * l.glyph_bytes), 8,
                g.begin());
    font.glyphs.try_emplace(ch, g);
}

// The Unicode table lists each glyph's characters, then after 0xFFFE (PSF1) or 0xFE (PSF2) its
// combining sequences, which no ZX81 code shows, then a terminator.
void Psf1_Table(std::span<const std::uint8_t> bytes, const Layout& l, Font& font) {
    // Each glyph's entry is a run of little-endian 16-bit units ended by 0xFFFF, and units after
    // 0xFFFE are skipped. Both loops stop once fewer than two bytes remain, so a cut-short table
    // leaves the later glyphs without characters instead of failing.
    std::size_t at = l.glyphs_at + l.count * l.glyph_bytes;
    for (std::size_t glyph = 0; glyph < l.count && at + 1 < bytes.size(); ++glyph) {
        bool sequences = false;
        for (; at + 1 < bytes.size(); at += 2) {
            const char32_t unit = static_cast<char32_t>(bytes[at] | bytes[at + 1] << 8);
            if (unit == 0xFFFF)
                break;
            if (unit == 0xFFFE)
                sequences = true;
            else if (!sequences)
                Add(font, bytes, l, glyph, unit);
        }
        // Steps over the 0xFFFF terminator, so the next glyph's entry starts after it.
        at += 2;
    }
}

void Psf2_Table(std::span<const std::uint8_t> bytes, const Layout& l, Font& font) {
    // Views the bytes as text so Next_Code_Point can decode characters from it. The inner loop
    // relies on that call moving at past each character it reads.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t at = l.glyphs_at + l.count * l.glyph_bytes;
    for (std::size_t glyph = 0; glyph < l.count && at < text.size(); ++glyph) {
        bool sequences = false;
        while (at < text.size()) {
            const auto byte = static_cast<std::uint8_t>(text[at]);
            // 0xFF ends this glyph's entry. After 0xFE, characters are still decoded so the loop
            // steps over them, but they are not added.
            if (byte == 0xFF) {
                ++at;
                break;
            }
            if (byte == 0xFE) {
                sequences = true;
                ++at;
                continue;
            }
            const char32_t ch = Next_Code_Point(text, at);
            // U+FFFD, the replacement character, is never added as a character of a glyph.
            if (!sequences && ch != 0xFFFD)
                Add(font, bytes, l, glyph, ch);
        }
    }
}

} // namespace

bool Is_Psf(std::span<const std::uint8_t> bytes) {
    return Starts_With(bytes, kPsf1Magic) || Starts_With(bytes, kPsf2Magic);
}

// On success returns an empty text with out replaced. On failure returns the reason and leaves out
// as it was, because the font is built in a local and moved into out only at the end.
std::string Read_Psf(std::span<const std::uint8_t> bytes, Font& out) {
    Layout l;
    const bool version1 = Starts_With(bytes, kPsf1Magic);
    if (version1) {
        if (bytes.size() < 4)
            return "this PSF1 font is damaged or cut short";
        l.glyphs_at = 4;
        // For example, a mode byte of 0x03 gives 512 glyphs and a table.
        l.count = bytes[2] & kPsf1Has512 ? 512 : 256;
        // PSF1 stores only the height. That height is also the number of bytes per glyph, since
        // each row is one byte.
        l.height = l.glyph_bytes = bytes[3];
        l.has_table = (bytes[2] & (kPsf1HasTable | kPsf1HasSequences)) != 0;
    } else if (Starts_With(bytes, kPsf2Magic)) {
        if (bytes.size() < 32)
            return "this PSF2 font is damaged or cut short";
        l.glyphs_at = Le32(bytes, 8);
        l.has_table = (Le32(bytes, 12) & kPsf2HasTable) != 0;
        l.count = Le32(bytes, 16);
        l.glyph_bytes = Le32(bytes, 20);
        l.height = Le32(bytes, 24);
        l.width = Le32(bytes, 28);
        // An offset inside the 32-byte header would make the glyphs overlap the header fields.
        if (l.glyphs_at < 32)
            return "this PSF2 font is damaged or cut short";
    } else {
        return "this is not a PSF font";
    }
    const std::string_view version = version1 ? "PSF1" : "PSF2";
    if (std::string fault = Check_Layout(bytes, l, version); !fault.empty())
        return fault;

    Font font;
    // For example, "PSF1 font, 256 glyphs".
    font.kind = std::string(version) + " font, " + std::to_string(l.count) + " glyphs";
    if (l.has_table) {
        if (version1)
            Psf1_Table(bytes, l, font);
        else
            Psf2_Table(bytes, l, font);
    } else {
        // Without a table the console shows glyph n for code page 437's character n.
        font.kind += " without a Unicode table, read as code page 437";
        // Only the first 256 glyphs are read, one for each code page character. A glyph for which
        // Cp437 gives 0 is left out.
        for (std::size_t glyph = 0; glyph < std::min<std::size_t>(l.count, 256); ++glyph)
            if (const char32_t ch = Cp437(glyph))
                Add(font, bytes, l, glyph, ch);
    }
    out = std::move(font);
    return {};
}

} // namespace tavrin
