#include "formats/map_source.h"

#include "formats/display_file.h"
#include "formats/map_bytes.h"
#include "formats/map_readers.h"
#include "formats/png_picture.h"
#include "model/charmap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

Map_Claim Refused(std::string reason) {
    return {Map_Read_Kind::Failed, {}, std::move(reason)};
}

// The raw map format has no header: every byte is a row, so any file is one.
Map_Claim Raw_Map(const Map_Source& source) {
    const auto n = std::min(source.bytes.size(), source.map_size);
    return {Map_Read_Kind::Read, Bytes(source.bytes.begin(), source.bytes.begin() + n), {}};
}

bool Named_Png(const fs::path& name) {
    std::string file = name.filename().string();
    std::ranges::transform(file, file.begin(), [](unsigned char c) { return std::tolower(c); });
    return file.ends_with(".png");
}

std::optional<Map_Claim> Png_Picture(const Map_Source& source) {
    if (!Is_Png(source.bytes))
        return std::nullopt;
    std::string reason;
    if (source.bytes.size() > kMaxMapSourceBytes) {
        reason = "the PNG picture is larger than " + std::to_string(kMaxMapSourceBytes >> 20) +
                 " MiB, more than any picture of a character set needs";
    } else {
        std::array<std::uint8_t, kMapSize> decoded;
        reason = Decode_Png_Map(source.bytes, decoded);
        if (reason.empty())
            return Map_Claim{Map_Read_Kind::Read, Bytes(decoded.begin(), decoded.end()), {}};
    }
    if (source.options.pictures_only || Named_Png(source.name))
        return Refused(std::move(reason));
    // The signature's 8 bytes are valid map bytes too: a map may begin with them.
    return Raw_Map(source);
}

bool Starts_With(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin(),
                      [](char t, std::uint8_t b) { return static_cast<std::uint8_t>(t) == b; });
}

std::uint32_t Little_Endian(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The signatures that map bytes could begin with by chance (BMP's "BM", ICO's 00 00 01 00) count
// only with the header fields that follow them.
bool Is_Bmp(std::span<const std::uint8_t> b) {
    if (b.size() < 26 || !Starts_With(b, "BM"))
        return false;
    const std::uint32_t header = Little_Endian(b, 14, 4);
    const std::uint32_t pixels = Little_Endian(b, 10, 4);
    constexpr std::uint32_t kHeaderSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    return std::ranges::find(kHeaderSizes, header) != std::end(kHeaderSizes) &&
           pixels >= 14 + header;
}

bool Is_Ico(std::span<const std::uint8_t> b) {
    if (b.size() < 22 || Little_Endian(b, 0, 4) != 0x00010000)
        return false;
    const std::uint32_t count = Little_Endian(b, 4, 2);
    const std::uint32_t planes = Little_Endian(b, 10, 2);
    const std::uint32_t depth = Little_Endian(b, 12, 2);
    const std::uint64_t size = Little_Endian(b, 14, 4);
    const std::uint64_t offset = Little_Endian(b, 18, 4);
    constexpr std::uint32_t kDepths[] = {0, 1, 4, 8, 16, 24, 32};
    return count > 0 && b[9] == 0 && planes <= 1 &&
           std::ranges::find(kDepths, depth) != std::end(kDepths) && offset >= 6 + 16 * count &&
           offset + size <= b.size();
}

bool Is_Jpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] >= 0xC0 &&
           b[3] != 0xFF;
}

struct Picture_Kind {
    const char* name; // with its article
    bool (*is)(std::span<const std::uint8_t> bytes);
};

constexpr Picture_Kind kForeignPictures[] = {
    {"a GIF",
     [](std::span<const std::uint8_t> b) {
         return Starts_With(b, "GIF87a") || Starts_With(b, "GIF89a");
     }},
    {"a BMP", Is_Bmp},
    {"a JPEG", Is_Jpeg},
    {"a WebP",
     [](std::span<const std::uint8_t> b) {
         return Starts_With(b, "RIFF") &&
                Starts_With(b.subspan(std::min<std::size_t>(8, b.size())), "WEBP");
     }},
    {"a TIFF",
     [](std::span<const std::uint8_t> b) {
         using namespace std::string_view_literals;
         return Starts_With(b, "II*\0"sv) || Starts_With(b, "MM\0*"sv) ||
                Starts_With(b, "II+\0"sv) || Starts_With(b, "MM\0+"sv);
     }},
    {"an ICO", Is_Ico},
};

std::optional<Map_Claim> Foreign_Picture(const Map_Source& source) {
    for (const Picture_Kind& kind : kForeignPictures)
        if (kind.is(source.bytes))
            return Refused(std::string("it is ") + kind.name +
                           " picture; only PNG pictures can be read; save it as PNG");
    return std::nullopt;
}

std::optional<Map_Claim> Only_Pictures(const Map_Source& source) {
    if (!source.options.pictures_only)
        return std::nullopt;
    return Refused("it is not a PNG picture");
}

// The length of the UTF-8 sequence of a printable character at the start of bytes, 0 when there
// is none; cut counts a sequence that the end of bytes cuts short.
std::size_t Printable_Sequence(std::span<const std::uint8_t> bytes, bool cut) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80)
        return (lead >= 0x20 && lead < 0x7F) || lead == '\t' || lead == '\r' || lead == '\n';
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2)
            low = 0xA0; // U+0080..U+009F are control characters
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size())
            return cut ? i : 0;
        const std::uint8_t b = bytes[i];
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
            return 0;
    }
    return length;
}

// Source code, or a BASIC line: optional blanks, digits, a blank, a letter.
bool Starts_As_Code(std::span<const std::uint8_t> bytes) {
    if (Starts_With(bytes, "\xEF\xBB\xBF")) // a byte order mark
        bytes = bytes.subspan(3);
    if (Starts_With(bytes, ";") || Starts_With(bytes, "/*") || Starts_With(bytes, "//"))
        return true;
    auto is = [&](std::size_t at, auto test) { return at < bytes.size() && test(bytes[at]); };
    auto blank = [](std::uint8_t c) { return c == ' ' || c == '\t'; };
    auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
    auto letter = [](std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    std::size_t at = 0;
    while (is(at, blank))
        ++at;
    if (!is(at, digit))
        return false;
    while (is(at, digit))
        ++at;
    if (!is(at, blank))
        return false;
    while (is(at, blank))
        ++at;
    return is(at, letter);
}

bool Looks_Like_Text(std::span<const std::uint8_t> bytes) {
    const auto head = bytes.first(std::min(bytes.size(), kMapSize));
    const bool goes_on = bytes.size() > head.size();
    for (std::size_t at = 0; at < head.size();) {
        const std::size_t n = Printable_Sequence(head.subspan(at), goes_on);
        if (n == 0)
            return false;
        at += n;
    }
    return goes_on || Starts_As_Code(head);
}

std::optional<Map_Claim> Text_File(const Map_Source& source) {
    if (source.options.allow_text || !Looks_Like_Text(source.bytes))
        return std::nullopt;
    return Map_Claim{Map_Read_Kind::Text, {}, "it looks like a text file, not a character map"};
}

// A file we write, read back by the reader that recognises it (Map_Readers).
std::optional<Map_Claim> Written_By_Us(const Map_Source& source) {
    // Text that the user asked for as raw bytes (--raw, or Yes to the question) is taken so.
    if (source.options.allow_text && Looks_Like_Text(source.bytes))
        return std::nullopt;
    const MapReader* reader = Find_Map_Reader(source.bytes);
    if (!reader)
        return std::nullopt;
    const std::string name(reader->name);
    if (source.bytes.size() > kMaxMapSourceBytes)
        return Refused("the " + name + " is larger than " +
                       std::to_string(kMaxMapSourceBytes >> 20) + " MiB, more than any " + name +
                       " of a character set needs");
    MapBytes read;
    if (Status status = reader->read(source.bytes, read); !status)
        return Refused(status.error());
    return Map_Claim{Map_Read_Kind::Read, Bytes(read.begin(), read.end()), {}};
}

// A whole display file (a screen we write) holds no set: reading its first 512 bytes as one
// would give a map of screen codes without a word.
std::optional<Map_Claim> Display_File(const Map_Source& source) {
    ScreenFile screen;
    if (source.bytes.size() != kDisplayFileSize || !Read_Screen(source.bytes, screen).ok() ||
        screen.source != ScreenSource::DisplayFile || screen.collapsed)
        return std::nullopt;
    return Refused("it is a ZX81 display file, a screen with no character set; the ZX81 screen "
                   "window (Open screen…) and --screen read it");
}

// In this order; a source that no rule claims is a raw map.
constexpr Map_Rule kRules[] = {
    Png_Picture,
    Foreign_Picture,
    Only_Pictures,
    // What they recognise is never taken for mere text.
    Written_By_Us,
    Display_File,
    Text_File,
};

std::string Source_Error(const fs::path& name, const std::string& reason) {
    if (name.empty())
        return "Cannot read standard input: " + reason;
    return File_Error("read", name, reason);
}

} // namespace

Map_Read Read_Map_Source(std::span<const std::uint8_t> bytes, const fs::path& name,
                         std::span<std::uint8_t> map, const Map_Source_Options& options) {
    const Map_Source source{bytes, name, map.size(), options};
    std::optional<Map_Claim> claim;
    for (const Map_Rule rule : kRules)
        if ((claim = rule(source)))
            break;
    if (!claim)
        claim = Raw_Map(source);
    if (claim->kind == Map_Read_Kind::Read && claim->map.size() > map.size())
        *claim = Refused(Short_Map_Fault(map));
    if (claim->kind != Map_Read_Kind::Read)
        return {claim->kind, Status::Failure(Source_Error(name, claim->reason))};
    std::ranges::copy(claim->map, map.begin());
    return {};
}

Map_Read Open_Map_Source(const fs::path& path, std::span<std::uint8_t> map,
                         const Map_Source_Options& options) {
    // One byte past the limit tells a picture that is too large from one that just fits.
    Bytes bytes;
    if (Status status = Read_File(path, bytes, kMaxMapSourceBytes + 1, options.read); !status)
        return {Map_Read_Kind::Failed, std::move(status)};
    return Read_Map_Source(bytes, path, map, options);
}

} // namespace tavrin
