/*
 * Translates between ZX81 character codes and Unicode. A table gives the character each code
 * shows. Names builds a readable name for every code, once: a description for the graphic codes
 * before the quote, and the character's UTF-8 from the quote on. Going the other way, ZX81_Codes
 * decodes UTF-8 with Next_Code_Point and looks each code point up with ZX81_Code_Of, which never
 * returns a graphic code above 0.
 */
#include "model/zx81_charset.h"

#include <array>
#include <string>
#include <utility>

namespace tavrin {
namespace {

// What each code shows, as Unicode: the block graphics from the Symbols for Legacy Computing
// where Unicode has no older character for the grey halves.
constexpr std::array<char32_t, kZX81Codes> kZX81Unicode = {
    U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛', U'▒', U'\U0001FB8F', U'\U0001FB8E', U'"', U'£',
    U'$', U':', U'?', U'(', U')', U'>', U'<', U'=', U'+', U'-',          U'*',          U'/', U';',
    U',', U'.', U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',          U'8',          U'9', U'A',
    U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K',          U'L',          U'M', U'N',
    U'O', U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X',          U'Y',          U'Z',
};

// What codes 0..10 show has no single character a reader would type, so they keep a description;
// from the quote on, a code's name is its character.
constexpr std::array<std::string_view, 11> kGraphicNames = {
    "space",
    "quadrant top-left",
    "quadrant top-right",
    "top half",
    "quadrant bottom-left",
    "left half",
    "quadrants top-right+bottom-left",
    "three quadrants (all but bottom-right)",
    "grey",
    "grey bottom half",
    "grey top half",
};

constexpr int kFirstSign = 11; // the quote: codes from here on, and 0, are text

// Encodes a code point in 1 to 4 bytes by range: '£' (U+00A3) gives 0xC2 0xA3.
std::string Utf8_Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

const std::array<std::string, kZX81Codes>& Names() {
    // A static local, built on the first call and shared by every later one.
    static const std::array<std::string, kZX81Codes> names = [] {
        std::array<std::string, kZX81Codes> made;
        for (int code = 0; code < kZX81Codes; ++code)
            made[static_cast<std::size_t>(code)] =
                code < kFirstSign ? std::string(kGraphicNames[static_cast<std::size_t>(code)])
                                  : Utf8_Of(ZX81_Unicode(code));
        return made;
    }();
    return names;
}

} // namespace

char32_t Next_Code_Point(std::string_view s, std::size_t& i) {
    // i must be below s.size(); it is left past the bytes used.
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A byte that cannot start a sequence is used up alone and gives U+FFFD.
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        // For 0xC2 0xA3: cp starts at 2, then (2 << 6) | 0x23 gives 0xA3.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

char32_t ZX81_Unicode(int code) {
    if (code < 0 || code >= kZX81Codes)
        return 0;
    return kZX81Unicode[static_cast<std::size_t>(code)];
}

std::string_view ZX81_Char_Name(int code) {
    if (code < 0 || code >= kZX81Codes)
        return {};
    return Names()[static_cast<std::size_t>(code)];
}

std::optional<std::uint8_t> ZX81_Code_Of(char32_t ch) {
    if (ch >= U'a' && ch <= U'z')
        ch = ch - U'a' + U'A';
    // Space needs its own test, because the search below starts at kFirstSign.
    if (ch == ZX81_Unicode(0))
        return 0;
    // The graphic codes 1 to 10 are skipped, so their block characters never map back; the first
    // match wins.
    for (int code = kFirstSign; code < kZX81Codes; ++code)
        if (ZX81_Unicode(code) == ch)
            return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

std::vector<std::uint8_t> ZX81_Codes(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < utf8.size();)
        if (const auto code = ZX81_Code_Of(Next_Code_Point(utf8, i)))
            codes.push_back(*code);
    return codes;
}

} // namespace tavrin
