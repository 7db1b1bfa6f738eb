/*
 * Finds out what kind of font a file holds and reads it. Font_Bytes prepares the bytes: gzip or
 * zlib data is unpacked, an assembler or C source is replaced by its data, then the offset is
 * skipped. Candidates picks the formats those bytes fit, by PSF and FreeType signatures first and
 * by raw layout sizes after, and Read reads with the one format given or found. Font_Candidates
 * and Read_Font run these steps for callers, while Read_Font_File and Open_Font first load a file
 * of at most kMaxFontBytes.
 */
#include "formats/font_source.h"

#include "formats/font_readers.h"
#include "formats/source_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace tavrin {
namespace {

// The raw entries must share their names with the raw layouts, since Format(layout->name) and
// Find_Raw_Layout(format.name) dereference their lookups unchecked; the third field marks a raw
// layout.
const std::array<FontFormat, 11> kFormats = {{
    {"spectrum", "Spectrum font (.ch8): characters 32-127 in ASCII order, 768 bytes", true},
    {"pc", "PC font: ASCII 0-127 (1024 bytes) or code page 437 0-255 (2048 bytes)", true},
    {"c64",
     "C64 character set in screen-code order, upper case and graphics (2048 bytes, or the "
     "4096-byte character ROM; with or without the load address)",
     true},
    {"c64-lower",
     "C64 character set in screen-code order, lower and upper case (2048 bytes, or the second "
     "half of the character ROM)",
     true},
    {"atari", "Atari 8-bit font (.fnt) in internal order, 1024 bytes", true},
    {"zx81", "ZX81 character set: codes 0-63, 512 bytes", true},
    {"zx81-rom", "ZX81 ROM image: its font at 1E00h, 8 KiB", true},
    {"psf", "Linux console font: PSF1 or PSF2, 8 pixels high", false},
    {"bdf", "X11 bitmap font (BDF)", false},
    {"pcf", "X11 bitmap font (PCF)", false},
    {"truetype", "TrueType or OpenType font", false},
}};

// Every call passes a name that one of kFormats' entries holds, so the lookup finds one.
const FontFormat& Format(std::string_view name) {
    return *Find_Font_Format(name);
}

// Empty for None, a name no format has, so a FreeType format asked for bytes FreeType_Kind_Of does
// not recognise fails at the check in Read.
std::string_view Format_Name_Of(FreeTypeKind kind) {
    switch (kind) {
    case FreeTypeKind::Bdf:
        return "bdf";
    case FreeTypeKind::Pcf:
        return "pcf";
    case FreeTypeKind::TrueType:
        return "truetype";
    default:
        return {};
    }
}

bool Is_Gzip(std::span<const std::uint8_t> bytes) {
    // The gzip magic 1Fh 8Bh and compression method 8, deflate.
    return bytes.size() >= 3 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 8;
}

// A zlib stream's two header bytes: deflate, a window zlib can use, and their check.
bool Looks_Like_Zlib(std::span<const std::uint8_t> bytes) {
    // 78h 9Ch passes: low nibble 8, high nibble 7, and 789Ch = 30876 = 31 × 996.
    return bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && (bytes[0] >> 4) <= 7 &&
           ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

// The whole of one gzip or zlib stream, at most kMaxFontBytes; false when it is not one.
bool Inflate(std::span<const std::uint8_t> in, Bytes& out) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) // 32: a gzip or a zlib header, whichever it is
        return false;
    Bytes unpacked;
    std::array<std::uint8_t, 64 * 1024> chunk;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int result = Z_OK;
    // Unpacks in 64 KiB chunks, appending what each call produced; the loop runs while inflate
    // returns Z_OK and is cut short once the output passes kMaxFontBytes.
    while (result == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&z, Z_NO_FLUSH);
        unpacked.insert(unpacked.end(), chunk.data(), z.next_out);
        if (unpacked.size() > kMaxFontBytes || (result == Z_BUF_ERROR && z.avail_in == 0))
            break;
    }
    inflateEnd(&z);
    // A damaged or cut-short stream, or one unpacking past the limit, returns false and leaves out
    // as it was.
    if (result != Z_STREAM_END || unpacked.size() > kMaxFontBytes)
        return false;
    out = std::move(unpacked);
    return true;
}

// The data of an assembler or C source: its first block of a raw layout's size, else all its
// blocks together. Fonts come as one array, or as one labelled line a character.
std::string Source_Data(std::span<const std::uint8_t> text, Bytes& out) {
    std::vector<Bytes> blocks;
    if (Status read = Read_Byte_Blocks(text, blocks); !read)
        return read.error();
    // The first block of a raw layout's size wins, as with a font given as one 768-byte array;
    // otherwise the blocks are joined, as with one labelled line a character.
    for (Bytes& block : blocks)
        if (!Raw_Layouts_Of_Size(block.size()).empty()) {
            out = std::move(block);
            return {};
        }
    out.clear();
    for (const Bytes& block : blocks)
        out.insert(out.end(), block.begin(), block.end());
    return {};
}

// The font's bytes from the offset on: gzip or zlib data unpacked first, and an assembler or C
// source's data in place of its text; the reason when there are none. Bytes that only look like
// a zlib header are taken as they are.
std::string Font_Bytes(std::span<const std::uint8_t> file, std::size_t offset, Bytes& unpacked,
                       std::span<const std::uint8_t>& out) {
    std::span<const std::uint8_t> bytes = file;
    // Only gzip, whose three-byte magic is the stricter test, is refused when unpacking fails;
    // bytes that merely passed the zlib header check fall through unchanged.
    if (Is_Gzip(file) || Looks_Like_Zlib(file)) {
        if (Inflate(file, unpacked))
            bytes = unpacked;
        else if (Is_Gzip(file))
            return "its gzip data is damaged, cut short or unpacks to more than " +
                   std::to_string(kMaxFontBytes >> 20) + " MiB";
    }
    // A source is looked for only in bytes that are no PSF or FreeType font, so a text font
    // FreeType_Kind_Of recognises is not parsed as source.
    if (!Is_Psf(bytes) && FreeType_Kind_Of(bytes) == FreeTypeKind::None && Is_Byte_Source(bytes)) {
        Bytes data;
        if (std::string fault = Source_Data(bytes, data); !fault.empty())
            return fault;
        // unpacked owns the data and bytes points into it, so the caller must keep unpacked alive
        // while it uses out.
        unpacked = std::move(data);
        bytes = unpacked;
    }
    // An offset equal to the size is allowed and gives an empty span.
    if (offset > bytes.size())
        return "the offset " + std::to_string(offset) + " is past its end (" +
               std::to_string(bytes.size()) + " bytes)";
    out = bytes.subspan(offset);
    return {};
}

// A signature gives exactly one format; otherwise each raw layout listing this exact size is
// offered, so 2048 bytes give pc, c64 and c64-lower.
std::vector<const FontFormat*> Candidates(std::span<const std::uint8_t> bytes, bool at_offset) {
    if (Is_Psf(bytes))
        return {&Format("psf")};
    if (const FreeTypeKind kind = FreeType_Kind_Of(bytes); kind != FreeTypeKind::None)
        return {&Format(Format_Name_Of(kind))};
    std::vector<const FontFormat*> found;
    for (const RawLayout* layout : Raw_Layouts_Of_Size(bytes.size()))
        found.push_back(&Format(layout->name));
    // Past an offset the rest rarely has a listed size, so any raw layout that can hold its fewest
    // glyphs is offered: 600 bytes give only zx81, whose 64 glyphs need 512.
    if (found.empty() && at_offset)
        for (const FontFormat& format : kFormats)
            if (format.raw && Raw_Layout_Fits(*Find_Raw_Layout(format.name), bytes.size()))
                found.push_back(&format);
    return found;
}

std::string Names_Of(const std::vector<const FontFormat*>& formats) {
    std::string names;
    for (const FontFormat* format : formats)
        names += (names.empty() ? "" : ", ") + std::string(format->name);
    return names;
}

std::string Read(std::span<const std::uint8_t> file, const FontOptions& options, Font& out) {
    Bytes unpacked;
    std::span<const std::uint8_t> bytes;
    if (std::string fault = Font_Bytes(file, options.offset, unpacked, bytes); !fault.empty())
        return fault;
    const FontFormat* format = options.format;
    // Detection must settle on exactly one format; two or more are refused with their names
    // instead of picking one.
    if (!format) {
        const auto found = Candidates(bytes, options.offset > 0);
        if (found.empty())
            return "it is no font this program knows: not a PSF, BDF, PCF, TrueType or OpenType "
                   "font, and no raw layout is " +
                   std::to_string(bytes.size()) + " bytes long";
        if (found.size() > 1)
            return "its size (" + std::to_string(bytes.size()) +
                   " bytes) fits more than one layout: " + Names_Of(found) + "; say which";
        format = found.front();
    }
    // Read_Raw_Font checks the size itself, so a raw format given by the caller may take bytes of
    // any length its layout fits.
    if (format->raw)
        return Read_Raw_Font(bytes, *Find_Raw_Layout(format->name), out);
    if (format->name == "psf")
        return Is_Psf(bytes) ? Read_Psf(bytes, out) : "it is not a PSF font";
    // A named FreeType format must match what the bytes are: "bdf" given for a PCF file is refused
    // with the format's description.
    if (Format_Name_Of(FreeType_Kind_Of(bytes)) != format->name)
        return "it is no " + std::string(format->description);
    return Read_FreeType_Font(bytes, out);
}

} // namespace

std::span<const FontFormat> Font_Formats() {
    return kFormats;
}

const FontFormat* Find_Font_Format(std::string_view name) {
    const auto it = std::ranges::find(kFormats, name, &FontFormat::name);
    return it == kFormats.end() ? nullptr : &*it;
}

// The same unpacking and offset as Read_Font, so the list matches what Read_Font would choose
// among; an empty list is still a success.
Status Font_Candidates(std::span<const std::uint8_t> file, std::size_t offset,
                       std::vector<const FontFormat*>& out) {
    Bytes unpacked;
    std::span<const std::uint8_t> bytes;
    if (std::string fault = Font_Bytes(file, offset, unpacked, bytes); !fault.empty())
        return Status::Failure("Cannot read the font: " + fault);
    out = Candidates(bytes, offset > 0);
    return Status::Ok();
}

Status Read_Font(std::span<const std::uint8_t> file, const FontOptions& options, Font& out,
                 const std::filesystem::path& named) {
    std::string fault = Read(file, options, out);
    if (fault.empty())
        return Status::Ok();
    return Status::Failure(named.empty() ? "Cannot read the font: " + fault
                                         : File_Error("read", named, fault));
}

Status Read_Font_File(const std::filesystem::path& path, Bytes& out,
                      const Read_Options& read_options) {
    // One byte past the limit tells a file that is too large from one that just fits.
    Bytes bytes;
    if (Status read = Read_File(path, bytes, kMaxFontBytes + 1, read_options); !read)
        return read;
    // Only this check can see the extra byte: a file of exactly kMaxFontBytes passes, one byte
    // more fails.
    if (bytes.size() > kMaxFontBytes)
        return Status::Failure(File_Error("read", path,
                                          "it is larger than " +
                                              std::to_string(kMaxFontBytes >> 20) +
                                              " MiB, more than any font this program reads"));
    out = std::move(bytes);
    return Status::Ok();
}

Status Open_Font(const std::filesystem::path& path, const FontOptions& options, Font& out,
                 const Read_Options& read_options) {
    Bytes bytes;
    if (Status read = Read_Font_File(path, bytes, read_options); !read)
        return read;
    return Read_Font(bytes, options, out, path);
}

// Decimal, or hex with a "0x", "0X" or "$" prefix or an "h" or "H" suffix: "1E00h" gives 7680. An
// empty number such as "0x", trailing text, or a value past kMaxFontBytes give nullopt.
std::optional<std::size_t> Parse_Font_Offset(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    } else if (text.starts_with("$")) {
        text.remove_prefix(1);
        base = 16;
    } else if (text.ends_with("h") || text.ends_with("H")) {
        text.remove_suffix(1);
        base = 16;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > kMaxFontBytes)
        return std::nullopt;
    return value;
}

} // namespace tavrin
