// BDF, PCF, TrueType and OpenType fonts, through FreeType: an 8-pixel bitmap strike when the font
// has one, else its outlines rendered in black and white with an 8-pixel em.
#include "formats/font_readers.h"

#include "model/zx81_charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <string_view>

namespace tavrin {
namespace {

constexpr int kCell = 8;

bool Starts_With(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

struct Library_Deleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct Face_Deleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, Library_Deleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, Face_Deleter>;

std::string_view Kind_Name(FreeTypeKind kind) {
    switch (kind) {
    case FreeTypeKind::Bdf:
        return "BDF";
    case FreeTypeKind::Pcf:
        return "PCF";
    default:
        return "TrueType/OpenType";
    }
}

// Chooses the size the glyphs are taken at; the reason when there is none.
std::string Choose_Size(FT_Face face, std::string& kind) {
    // A strike of 8 pixels to the em, else one whose lines are 8 pixels high.
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes && strike < 0; ++i)
        if (face->available_sizes[i].y_ppem == kCell * 64)
            strike = i;
    for (int i = 0; i < face->num_fixed_sizes && strike < 0; ++i)
        if (face->available_sizes[i].height == kCell)
            strike = i;
    if (strike >= 0 && FT_Select_Size(face, strike) == 0) {
        kind += ", its 8-pixel strike";
        return {};
    }
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, kCell) != 0)
            return "FreeType cannot scale it to 8 pixels";
        kind += ", rendered at 8 pixels";
        return {};
    }
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        sizes += (i ? ", " : "") + std::to_string(face->available_sizes[i].height);
    return "it has no 8-pixel strike (its bitmaps are " + sizes + " pixels high)";
}

// Whether the pixel at (x, y) of a rendered bitmap is ink.
bool Ink(const FT_Bitmap& bitmap, unsigned x, unsigned y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[x / 8] >> (7 - x % 8)) & 1;
    return row[x] >= 128; // FT_PIXEL_MODE_GRAY, a grey strike: half way and darker is ink
}

} // namespace

FreeTypeKind FreeType_Kind_Of(std::span<const std::uint8_t> bytes) {
    if (Starts_With(bytes, "STARTFONT "))
        return FreeTypeKind::Bdf;
    if (Starts_With(bytes, "\x01"
                           "fcp"))
        return FreeTypeKind::Pcf;
    for (const std::string_view magic :
         {std::string_view("\x00\x01\x00\x00", 4), std::string_view("OTTO"),
          std::string_view("true"), std::string_view("ttcf")})
        if (Starts_With(bytes, magic))
            return FreeTypeKind::TrueType;
    return FreeTypeKind::None;
}

// Each glyph goes into the 8x8 cell so that all share one baseline: the font's ascender below
// the cell's top, raised when the font's lines are taller than 8 pixels so that its descender
// still fits. Across, the glyph's advance is centred in the 8 columns. What falls outside the
// cell (accents, a tail below the descender, a glyph wider than 8) is clipped, never scaled:
// scaling one glyph would set it apart from the rest.
std::string Read_FreeType_Font(std::span<const std::uint8_t> bytes, Font& out) {
    const FreeTypeKind kind = FreeType_Kind_Of(bytes);
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0)
        return "FreeType cannot start";
    const Library library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                           &raw_face) != 0)
        return "this " + std::string(Kind_Name(kind)) +
               " font is damaged or of a kind FreeType "
               "does not read";
    const Face face(raw_face);

    Font font;
    font.kind = std::string(Kind_Name(kind)) + " font";
    if (face->family_name)
        font.kind += std::string(" ") + face->family_name;
    if (std::string fault = Choose_Size(face.get(), font.kind); !fault.empty())
        return fault;
    if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
        return "it has no Unicode character map, so which glyph is which character is unknown";

    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int baseline = ascender + descender > kCell ? std::max(0, kCell - descender) : ascender;
    const FT_Int32 load = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

    for (int code = 0; code < kZX81Codes; ++code) {
        const char32_t ch = ZX81_Unicode(code);
        const FT_UInt index = FT_Get_Char_Index(face.get(), ch);
        if (index == 0 || FT_Load_Glyph(face.get(), index, load) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
            bitmap.rows > 0)
            continue;
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const int left = (kCell - advance) / 2 + slot->bitmap_left;
        const int top = baseline - slot->bitmap_top;
        Glyph glyph{};
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const int row = top + static_cast<int>(y);
            if (row < 0 || row >= kCell)
                continue;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int column = left + static_cast<int>(x);
                if (column >= 0 && column < kCell && Ink(bitmap, x, y))
                    glyph[static_cast<std::size_t>(row)] |=
                        static_cast<std::uint8_t>(0x80 >> column);
            }
        }
        font.glyphs.try_emplace(ch, glyph);
    }
    out = std::move(font);
    return {};
}

} // namespace tavrin
