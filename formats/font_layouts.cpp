// The raw font layouts of the 8-bit machines, and code page 437.
#include "formats/font_readers.h"

#include "model/zx81_charset.h"

#include <algorithm>
#include <array>

namespace tavrin {
namespace {

constexpr std::array<char32_t, 32> kCp437Controls = {
    0,    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

constexpr std::array<char32_t, 128> kCp437High = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Spectrum: 32..127 as ASCII, but 5Eh is an up arrow, 60h the pound and 7Fh the copyright sign.
char32_t Spectrum(std::size_t position) {
    const char32_t ch = static_cast<char32_t>(position + 32);
    switch (ch) {
    case 0x5E:
        return U'↑';
    case 0x60:
        return U'£';
    case 0x7F:
        return U'©';
    default:
        return ch;
    }
}

// The upper-case and graphics set's screen codes 0..63 and 96..127; 64..95 (lines and card
// suits) have no character that a ZX81 code shows, and 128.. are the same glyphs inverted.
char32_t C64_Upper_Set(std::size_t code) {
    static constexpr std::array<char32_t, 32> kBlocks = {
        U'\u00A0',     U'▌', U'▄',          U'▔', U'▁', U'▏', U'▒',          U'▕',
        U'\U0001FB8F', U'◤', U'\U0001FB87', U'├', U'▗', U'└', U'┐',          U'▂',
        U'┌',          U'┴', U'┬',          U'┤', U'▎', U'▍', U'\U0001FB88', U'\U0001FB82',
        U'\U0001FB83', U'▃', U'\U0001FB7F', U'▖', U'▝', U'┘', U'▘',          U'▚',
    };
    if (code == 0)
        return U'@';
    if (code <= 26)
        return static_cast<char32_t>(U'A' + code - 1);
    if (code == 28)
        return U'£';
    if (code == 27 || code == 29)
        return code == 27 ? U'[' : U']';
    if (code == 30)
        return U'↑';
    if (code == 31)
        return U'←';
    if (code < 64)
        return static_cast<char32_t>(code); // space to "?" as in ASCII
    if (code >= 96 && code < 128)
        return kBlocks[code - 96];
    return 0;
}

// The lower-case set: a-z at 1..26, A-Z at 65..90, the rest as the upper-case set.
char32_t C64_Lower_Set(std::size_t code) {
    if (code >= 1 && code <= 26)
        return static_cast<char32_t>(U'a' + code - 1);
    if (code >= 65 && code <= 90)
        return static_cast<char32_t>(U'A' + code - 65);
    return code < 64 || code >= 96 ? C64_Upper_Set(code) : 0;
}

// The character ROM holds both sets: the upper-case one, then the lower-case one, whose
// letters a-z are taken from it.
char32_t C64(std::size_t position) {
    if (position < 256)
        return C64_Upper_Set(position);
    const std::size_t code = position - 256;
    return code >= 1 && code <= 26 ? C64_Lower_Set(code) : 0;
}

// A lower-case set alone, or the second half of the character ROM.
char32_t C64_Lower(std::size_t position) {
    return C64_Lower_Set(position % 256);
}

// Atari internal order: ATASCII 32..95, then its graphics 0..31, then 96..127.
char32_t Atari(std::size_t position) {
    static constexpr std::array<char32_t, 32> kGraphics = {
        U'♥', U'├', U'\U0001FB87', U'┘', U'┤', U'┐', U'╱', U'╲', U'◢', U'▗', U'◣',
        U'▝', U'▘', U'\U0001FB82', U'▂', U'▖', U'♣', U'┌', U'─', U'┼', U'•', U'▄',
        U'▎', U'┬', U'┴',          U'▌', U'└', U'␛', U'↑', U'↓', U'←', U'→',
    };
    if (position < 64)
        return static_cast<char32_t>(position + 32);
    if (position < 96)
        return kGraphics[position - 64];
    switch (position) {
    case 96:
        return U'♦';
    case 123:
        return U'♠';
    case 126:
        return U'◀';
    case 127:
        return U'▶';
    case 125:
        return 0; // the clear-screen arrow, which Unicode lacks
    default:
        return static_cast<char32_t>(position); // a..z and "|"
    }
}

char32_t ZX81(std::size_t position) {
    return ZX81_Unicode(static_cast<int>(position));
}

// In the order of Font_Formats.
const std::array<RawLayout, 7> kLayouts = {{
    {"spectrum", 0, 96, 96, {768}, Spectrum},
    {"pc", 0, 128, 256, {1024, 2048}, Cp437},
    {"c64", 0, 128, 512, {2048, 2050, 4096, 4098}, C64},
    {"c64-lower", 0, 128, 256, {2048, 2050}, C64_Lower},
    {"atari", 0, 128, 128, {1024}, Atari},
    {"zx81", 0, 64, 64, {512}, ZX81},
    {"zx81-rom", 0x1E00, 64, 64, {8192}, ZX81},
}};

// The bytes before glyph 0 in a file of size bytes: a C64 set saved from the machine starts with
// its 2-byte load address, and the lower-case set is the second half of the character ROM.
std::size_t Skipped_Bytes(const RawLayout& layout, std::size_t size) {
    if (layout.character != C64 && layout.character != C64_Lower)
        return layout.start;
    const std::size_t load_address = size == 2050 || size == 4098 ? 2 : 0;
    const bool second_half = layout.character == C64_Lower && size - load_address >= 4096;
    return load_address + (second_half ? 2048 : 0);
}

} // namespace

char32_t Cp437(std::size_t position) {
    if (position < kCp437Controls.size())
        return kCp437Controls[position];
    if (position == 0x7F)
        return U'⌂';
    if (position < 0x80)
        return static_cast<char32_t>(position);
    if (position < 0x100)
        return kCp437High[position - 0x80];
    return 0;
}

const RawLayout* Find_Raw_Layout(std::string_view name) {
    const auto it = std::ranges::find(kLayouts, name, &RawLayout::name);
    return it == kLayouts.end() ? nullptr : &*it;
}

std::vector<const RawLayout*> Raw_Layouts_Of_Size(std::size_t size) {
    std::vector<const RawLayout*> found;
    for (const RawLayout& layout : kLayouts)
        if (std::ranges::find(layout.sizes, size) != layout.sizes.end())
            found.push_back(&layout);
    return found;
}

bool Raw_Layout_Fits(const RawLayout& layout, std::size_t size) {
    const std::size_t skip = Skipped_Bytes(layout, size);
    return size >= skip && (size - skip) / 8 >= layout.min_glyphs;
}

std::string Read_Raw_Font(std::span<const std::uint8_t> bytes, const RawLayout& layout, Font& out) {
    if (!Raw_Layout_Fits(layout, bytes.size()))
        return "a " + std::string(layout.name) + " font needs at least " +
               std::to_string(layout.start + layout.min_glyphs * 8) + " bytes, and there are " +
               std::to_string(bytes.size());
    const std::size_t skip = Skipped_Bytes(layout, bytes.size());
    const std::size_t count = std::min((bytes.size() - skip) / 8, layout.max_glyphs);
    Font font;
    font.kind = std::string(layout.name) + " font, " + std::to_string(count) + " glyphs";
    for (std::size_t p = 0; p < count; ++p) {
        const char32_t ch = layout.character(p);
        if (ch == 0)
            continue;
        Glyph glyph;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(skip + p * 8), 8, glyph.begin());
        font.glyphs.try_emplace(ch, glyph);
    }
    out = std::move(font);
    return {};
}

} // namespace tavrin
