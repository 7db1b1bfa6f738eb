// Foreign fonts read and put over the map: every kind of source, its detection, its failures.
#include "formats/font_import.h"
#include "formats/font_source.h"
#include "model/charmap.h"
#include "tests/support/font_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;
using test::Position_Glyph;
using test::Raw_Font;

namespace {

// Reads the reference map afresh on each call. Every import is laid over it, and the tests compare
// untouched codes against it.
Bytes Original_Map() {
    return test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
}

// A code's glyph is the 8 bytes from code * 8; code 38, for example, is bytes 304 to 311. Nothing
// checks bounds, so the map must hold at least (code + 1) * 8 bytes.
Glyph Glyph_Of(const Bytes& map, int code) {
    Glyph glyph;
    std::copy_n(map.begin() + code * 8, 8, glyph.begin());
    return glyph;
}

// Lists first to last inclusive, so the count is last - first + 1; Codes(11, 63) gives the 53
// values 11, 12, ..., 63.
std::vector<int> Codes(int first, int last) {
    std::vector<int> codes(static_cast<std::size_t>(last - first + 1));
    std::iota(codes.begin(), codes.end(), first);
    return codes;
}

// Keeps the order of the formats, so a comparison against a literal list of names also checks the
// order in which they are returned.
std::vector<std::string> Names(const std::vector<const FontFormat*>& formats) {
    std::vector<std::string> names;
    for (const FontFormat* format : formats)
        names.emplace_back(format->name);
    return names;
}

// The import of bytes with the default codes, failing the test when it cannot be made.
FontImport Import(const Bytes& bytes, const FontOptions& options = {},
                  CodeRange codes = CodeRange{}) {
    // Uses EXPECT rather than ASSERT, so a failed read or import still returns a result and the
    // caller's comparisons go on to report what came out. With the default CodeRange{}, the
    // RawLayouts test expects exactly codes 11 to 63 to be replaced or reported missing.
    Font font;
    const Status read = Read_Font(bytes, options, font);
    EXPECT_TRUE(read.ok()) << read.error();
    FontImport result;
    EXPECT_TRUE(Import_Font(font, Original_Map(), codes, result).ok());
    return result;
}

// deflate's window bits: 15 + 16 writes gzip, 15 zlib.
Bytes Deflate(const Bytes& in, int window_bits) {
    // Value-initialising the stream leaves zalloc, zfree and opaque null, so zlib uses its own
    // allocator. Level 9 with memory level 8.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus slack gives room for the whole output, which is why the single deflate
    // call with Z_FINISH below can reach Z_STREAM_END. The buffer is then cut to total_out.
    Bytes out(deflateBound(&z, in.size()) + 32);
    // zlib's next_in is not declared const, although deflate only reads through it.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Only the first byte varies between glyphs, so a test can tell glyphs apart by byte 0, while the
// fixed rows 1 to 7 show that all eight bytes were copied.
std::vector<std::uint8_t> Row_Glyph(std::uint8_t first) {
    return {first, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
}

} // namespace

// Raw layouts, each with the glyph positions of "A" and "£" (-1: the layout has none).
struct RawCase {
    const char* what;
    // Total length of the file Raw_Font builds, prefix included.
    std::size_t size;
    std::size_t font_at; // where glyph 0 is in the file
    const char* format;  // "": detected
    // Passed both to Font_Candidates and to the import options, so detection and reading start at
    // the same byte.
    std::size_t offset;
    std::vector<std::string> candidates; // what the bytes from the offset on are recognised as
    int a;
    int pound;
};

class RawLayouts : public ::testing::TestWithParam<RawCase> {};

// First checks which formats the bytes at the offset are recognised as, then imports with the
// format pinned by name or left to detection. In the map, "A" must land on code 38 and "£" on code
// 12. When the layout has no "£", code 12 keeps its original glyph and is reported missing.
TEST_P(RawLayouts, AAndPoundLandOnTheirCodesAndTheBlockGraphicsStay) {
    const RawCase& c = GetParam();
    const Bytes bytes = Raw_Font(c.size, c.font_at);
    std::vector<const FontFormat*> found;
    ASSERT_TRUE(Font_Candidates(bytes, c.offset, found).ok());
    EXPECT_EQ(Names(found), c.candidates);

    // An empty format string selects detection by passing a null format.
    const FontImport result = Import(
        bytes, {.format = *c.format ? Find_Font_Format(c.format) : nullptr, .offset = c.offset});
    const Bytes original = Original_Map();
    EXPECT_EQ(Glyph_Of(result.map, 38), Position_Glyph(static_cast<std::size_t>(c.a)));
    if (c.pound >= 0) {
        EXPECT_EQ(Glyph_Of(result.map, 12), Position_Glyph(static_cast<std::size_t>(c.pound)));
    } else {
        EXPECT_EQ(Glyph_Of(result.map, 12), Glyph_Of(original, 12));
        EXPECT_NE(std::ranges::find(result.missing, 12), result.missing.end());
    }
    // The first 11 * 8 = 88 bytes are codes 0 to 10, the block graphics, which the default range
    // leaves alone.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 11 * 8, result.map.begin()));
    // Replaced and missing together must be exactly 11 to 63 after sorting: every default code is
    // accounted for once, and a duplicate or a stray code breaks the equality.
    std::vector<int> touched = result.replaced;
    touched.insert(touched.end(), result.missing.begin(), result.missing.end());
    std::ranges::sort(touched);
    EXPECT_EQ(touched, Codes(11, 63));
}

// The what field names each instance, for example Fonts/RawLayouts.spectrum. In
// raw_at_offset_by_size, 868 bytes minus the 100-byte offset leaves 768, which only the Spectrum
// layout fits. In c64_rom_load_address, 4098 is a 4096-byte ROM after a 2-byte prefix. In
// zx81_rom, positions 38 and 12 equal the map codes.
INSTANTIATE_TEST_SUITE_P(
    Fonts, RawLayouts,
    ::testing::Values(
        RawCase{"spectrum", 768, 0, "", 0, {"spectrum"}, 33, 64},
        RawCase{"pc_ascii", 1024, 0, "pc", 0, {"pc", "atari"}, 65, -1},
        RawCase{"pc_cp437", 2048, 0, "pc", 0, {"pc", "c64", "c64-lower"}, 65, 0x9C},
        RawCase{"c64_set", 2048, 0, "c64", 0, {"pc", "c64", "c64-lower"}, 1, 28},
        RawCase{"c64_rom_load_address", 4098, 2, "", 0, {"c64"}, 1, 28},
        RawCase{"c64_lower_load_address", 2050, 2, "c64-lower", 0, {"c64", "c64-lower"}, 65, 28},
        RawCase{"c64_rom", 4096, 0, "", 0, {"c64"}, 1, 28},
        RawCase{"c64_lower_set", 2048, 0, "c64-lower", 0, {"pc", "c64", "c64-lower"}, 65, 28},
        RawCase{"c64_rom_lower_half", 4096, 2048, "c64-lower", 0, {"c64"}, 65, 28},
        RawCase{"atari", 1024, 0, "atari", 0, {"pc", "atari"}, 33, -1},
        RawCase{"zx81_rom", 8192, 0x1E00, "", 0, {"zx81-rom"}, 38, 12},
        RawCase{"zx81_map", 512, 0, "", 0, {"zx81"}, 38, 12},
        RawCase{"raw_at_offset",
                3000,
                100,
                "spectrum",
                100,
                {"spectrum", "pc", "c64", "c64-lower", "atari", "zx81"},
                33,
                64},
        RawCase{"raw_at_offset_by_size", 868, 100, "", 100, {"spectrum"}, 33, 64}),
    [](const auto& info) { return std::string(info.param.what); });

// Every code, block graphics included, from the layouts that draw them.
TEST(FontImport, AllCodesTakeTheBlockGraphicsTheFontHas) {
    // Code page 437 has the top half, the left half and the grey, but no quadrants.
    FontImport pc = Import(Raw_Font(2048), {.format = Find_Font_Format("pc")}, kAllCodes);
    EXPECT_EQ(Glyph_Of(pc.map, 3), Position_Glyph(0xDF));
    EXPECT_EQ(Glyph_Of(pc.map, 5), Position_Glyph(0xDD));
    EXPECT_EQ(Glyph_Of(pc.map, 8), Position_Glyph(0xB1));
    EXPECT_EQ(Glyph_Of(pc.map, 0), Position_Glyph(0x20));
    // Of codes 0 to 10, only those with a code page 437 counterpart are replaced. The rest are
    // listed missing in ascending order.
    EXPECT_EQ(pc.missing, (std::vector<int>{1, 2, 4, 6, 7, 9, 10}));

    // The ZX81 ROM layout at 0x1E00 puts glyph n at code n, so all 64 codes are replaced and each
    // matches its position.
    const FontImport rom = Import(Raw_Font(8192, 0x1E00), {}, kAllCodes);
    EXPECT_EQ(rom.replaced, Codes(0, 63));
    for (int code = 0; code < 64; ++code)
        EXPECT_EQ(Glyph_Of(rom.map, code), Position_Glyph(static_cast<std::size_t>(code)));

    // CodeRange{38, 40} limits the import to three codes. Bytes before 38 * 8 = 304 and from 41 *
    // 8 = 328 onwards must stay original, so only 24 bytes change.
    const FontImport letters = Import(Raw_Font(768), {}, CodeRange{38, 40});
    EXPECT_EQ(letters.replaced, (std::vector<int>{38, 39, 40}));
    const Bytes original = Original_Map();
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 38 * 8, letters.map.begin()));
    EXPECT_TRUE(
        std::equal(original.begin() + 41 * 8, original.end(), letters.map.begin() + 41 * 8));
}

TEST(FontImport, Psf2ByItsUnicodeTable) {
    const std::vector<std::vector<std::uint8_t>> glyphs = {
        Row_Glyph(0x01), Row_Glyph(0x02), Row_Glyph(0x03), Row_Glyph(0x04), Row_Glyph(0x05)};
    // Adjacent literals join into one entry, so the table has five entries, one per glyph,
    // matching the five glyphs above.
    const std::vector<std::string> table = {
        " ",
        "Aa",       // one glyph for two characters
        "\xC2\xA3", // £
        "\xFE"      // only a combining sequence: Z with an acute accent is not Z
        "Z\xCC\x81",
        "A"}; // a second "A": the first glyph stays
    // Glyph 1 carries "A", so code 38 gets first byte 0x02, and glyph 2 carries "£", so code 12
    // gets 0x03. The duplicate "A" on glyph 4 is ignored: the first glyph wins. The space maps to
    // a code outside the default range. That leaves 53 - 2 = 51 codes missing, the last being 63,
    // because a sequence with a combining accent does not count as the bare "Z".
    const Bytes psf = test::Psf2(glyphs, 8, 8, table);
    const FontImport result = Import(psf);
    EXPECT_EQ(Glyph_Of(result.map, 38), (Glyph{0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(Glyph_Of(result.map, 12), (Glyph{0x03, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(result.replaced, (std::vector<int>{12, 38}));
    EXPECT_EQ(result.missing.size(), 51u);
    EXPECT_EQ(result.missing.back(), 63); // Z

    // Packed as the console's fonts are, or as a zlib stream: the same font.
    for (const int window_bits : {15 + 16, 15})
        EXPECT_EQ(Import(Deflate(psf, window_bits)).map, result.map) << window_bits;

    // Without a table, glyph n shows code page 437's character n, as the console takes it.
    std::vector<std::vector<std::uint8_t>> positional(256, Row_Glyph(0));
    // Only positions 65 and 0x9C differ from the blank glyphs. Without a table they are read as
    // code page 437 characters "A" and "£", landing on codes 38 and 12. Covering all 256 positions
    // leaves no default code missing.
    positional[65] = Row_Glyph(0xAA);
    positional[0x9C] = Row_Glyph(0xBB);
    const FontImport by_position = Import(test::Psf2(positional, 8, 8));
    EXPECT_EQ(Glyph_Of(by_position.map, 38)[0], 0xAA);
    EXPECT_EQ(Glyph_Of(by_position.map, 12)[0], 0xBB);
    EXPECT_TRUE(by_position.missing.empty());
}

TEST(FontImport, Psf1WithItsTableAndAGzipRawFont) {
    // A PSF1 of 256 glyphs whose table gives glyph 7 "A" and glyph 9 "£" and U+2592.
    Bytes psf = {0x36, 0x04, 0x02, 0x08};
    // Four header bytes, then 256 glyphs of 8 rows each. Row 0 holds the glyph's index, so the
    // first byte of an imported glyph names the glyph it came from. Rows 1 to 7 hold the row
    // number.
    for (int g = 0; g < 256; ++g)
        for (int r = 0; r < 8; ++r)
            psf.push_back(static_cast<std::uint8_t>(r == 0 ? g : r));
    // One table entry per glyph: 16-bit units, low byte first, each entry ended by 0xFFFF. Glyphs
    // other than 7 and 9 get an empty entry.
    for (int g = 0; g < 256; ++g) {
        const auto unit = [&psf](unsigned u) {
            psf.push_back(static_cast<std::uint8_t>(u));
            psf.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        if (g == 7)
            unit('A');
        if (g == 9) {
            unit(0xA3);
            // U+2592 is the medium shade, so glyph 9 serves both "£" at code 12 and the grey at
            // code 8. Replaced is therefore {8, 12, 38} even with every code asked for.
            unit(0x2592);
        }
        unit(0xFFFF);
    }
    const FontImport result = Import(psf, {}, kAllCodes);
    EXPECT_EQ(Glyph_Of(result.map, 38)[0], 7);
    EXPECT_EQ(Glyph_Of(result.map, 12)[0], 9);
    EXPECT_EQ(Glyph_Of(result.map, 8)[0], 9);
    EXPECT_EQ(result.replaced, (std::vector<int>{8, 12, 38}));

    // Any source may come packed: a gzip Spectrum font is still read by its unpacked size.
    EXPECT_EQ(Import(Deflate(Raw_Font(768), 15 + 16)).map, Import(Raw_Font(768)).map);
}

namespace {

// Copies the characters unchanged, one byte per char.
Bytes As_Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

// A C header or assembler source gives its data, then taken in a raw layout by its size.
TEST(FontImport, AssemblerAndCSourcesGiveTheirBytes) {
    // The header's first table has 3 entries and the font's has 768. The reader must take the
    // block whose size fits a layout rather than the first block.
    const Bytes spectrum = Raw_Font(768);
    // A C header with a table of another size first: the font is the block of a layout's size.
    const std::string header = "/* font */\nconst unsigned char widths[3] = { 8, 8, 8 };\n"
                               "const unsigned char font[768] = {\n" +
                               test::Source_Lines(spectrum, "    ", ",", "0x%02X") + "};\n";
    // Assembler with a label a character: the blocks together.
    std::string asm_text;
    // 96 labels of 8 DEFB bytes each, in $-prefixed hex, which together make the same 768 bytes.
    for (std::size_t c = 0; c < 96; ++c)
        asm_text +=
            "char" + std::to_string(c) + ":\n" +
            test::Source_Lines(Bytes(spectrum.begin() + static_cast<std::ptrdiff_t>(c * 8),
                                     spectrum.begin() + static_cast<std::ptrdiff_t>(c * 8 + 8)),
                               "    DEFB ", "", "$%02X");
    const Bytes expected = Import(spectrum).map;
    // Both the header and the assembler text must be recognised as the Spectrum layout alone, and
    // both must import to the same map as the raw bytes.
    for (const std::string& text : {header, asm_text}) {
        std::vector<const FontFormat*> found;
        ASSERT_TRUE(Font_Candidates(As_Bytes(text), 0, found).ok());
        EXPECT_EQ(Names(found), std::vector<std::string>{"spectrum"});
        EXPECT_EQ(Import(As_Bytes(text)).map, expected);
    }
    // 1024 bytes of data fit two layouts, as the same bytes raw do.
    std::vector<const FontFormat*> found;
    // 1024 decimal values after DB give the same two candidates as 1024 raw bytes. With atari
    // pinned, both imports must be equal.
    const Bytes pc_source = As_Bytes(test::Source_Lines(Raw_Font(1024), "  DB ", "", "%d"));
    ASSERT_TRUE(Font_Candidates(pc_source, 0, found).ok());
    EXPECT_EQ(Names(found), (std::vector<std::string>{"pc", "atari"}));
    EXPECT_EQ(Import(pc_source, {.format = Find_Font_Format("atari")}).map,
              Import(Raw_Font(1024), {.format = Find_Font_Format("atari")}).map);

    Font font;
    // "$4G2" is not a hex number, so the reader must fail and quote the offending token in its
    // error.
    const Status bad = Read_Font(As_Bytes("  DEFB $3C, $4G2\n"), {}, font);
    EXPECT_NE(bad.error().find("$4G2"), std::string::npos) << bad.error();
}

// Runs only when the packaged font is installed. Open_Font reads the file from its path, and that
// file is gzip-packed.
TEST(FontImport, LinuxConsoleFontFromItsPackage) {
    const fs::path path = "/usr/share/consolefonts/Lat15-VGA8.psf.gz";
    if (!fs::exists(path))
        GTEST_SKIP() << path << " is missing: install console-setup-linux";
    Font font;
    ASSERT_TRUE(Open_Font(path, {}, font).ok());
    FontImport result;
    ASSERT_TRUE(Import_Font(font, Original_Map(), kAllCodes, result).ok());
    // The VGA's own 8x8 "A" and "£".
    EXPECT_EQ(Glyph_Of(result.map, 38), (Glyph{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
    EXPECT_EQ(Glyph_Of(result.map, 12), (Glyph{0x38, 0x6C, 0x64, 0xF0, 0x60, 0x66, 0xFC, 0x00}));
    // Of the block graphics it has the grey alone.
    EXPECT_EQ(result.missing, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10}));
}

namespace {

// "A" filling the cell, "£" likewise, "." 2x2 on the baseline, "," 2x3 reaching below it, and
// "$" 10x10 whose inner frame is 8x8: the cell takes the frame and clips the rest.
std::string Fixture_Bdf() {
    using test::BdfChar;
    // Each entry is a character code, a bounding box as width, height, x offset and y offset, and
    // hex rows. "A", with a y offset of -1, fills the 8 rows with its last row below the baseline.
    return test::Bdf({
        {32, "1 1 0 0", {"00"}},
        {65, "8 8 0 -1", {"18", "24", "42", "42", "7E", "42", "42", "00"}},
        {163, "8 8 0 -1", {"1C", "22", "20", "78", "20", "20", "7E", "00"}},
        {46, "2 2 3 0", {"C0", "C0"}},
        {44, "2 3 3 -1", {"C0", "C0", "80"}},
        {36,
         "10 10 -1 -2",
         {"0000", "7F80", "4080", "4080", "4080", "4080", "4080", "4080", "7F80", "0000"}},
    });
}

void Expect_Fixture_Bdf_Glyphs(const FontImport& result) {
    EXPECT_EQ(Glyph_Of(result.map, 38), (Glyph{0x18, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00}));
    EXPECT_EQ(Glyph_Of(result.map, 12), (Glyph{0x1C, 0x22, 0x20, 0x78, 0x20, 0x20, 0x7E, 0x00}));
    // "." is 0xC0 moved 3 pixels right, which gives 0x18, on rows 5 and 6, just above the
    // baseline. "," adds row 7 below the baseline, where 0x80 shifted by 3 gives 0x10.
    EXPECT_EQ(Glyph_Of(result.map, 27), (Glyph{0, 0, 0, 0, 0, 0x18, 0x18, 0}));
    EXPECT_EQ(Glyph_Of(result.map, 26), (Glyph{0, 0, 0, 0, 0, 0x18, 0x18, 0x10}));
    // The 10x10 "$" at x offset -1 and y offset -2 loses its outer column and row. Row "7F80"
    // (0111 1111 1000 0000) shifted left by one becomes 0xFF, and row "4080" becomes 1000 0001,
    // which is 0x81.
    EXPECT_EQ(Glyph_Of(result.map, 13), (Glyph{0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}));
    EXPECT_EQ(result.replaced, (std::vector<int>{12, 13, 26, 27, 38}));
    EXPECT_EQ(Glyph_Of(result.map, 39), Glyph_Of(Original_Map(), 39)); // no "B"
}

} // namespace

// The BDF part runs before the PCF skip, so it is checked even where bdftopcf is absent.
TEST(FontImport, BdfAndPcfThroughTheirEightPixelStrike) {
    const std::string bdf = Fixture_Bdf();
    const Bytes bdf_bytes(bdf.begin(), bdf.end());
    std::vector<const FontFormat*> found;
    ASSERT_TRUE(Font_Candidates(bdf_bytes, 0, found).ok());
    EXPECT_EQ(Names(found), std::vector<std::string>{"bdf"});
    Expect_Fixture_Bdf_Glyphs(Import(bdf_bytes));

    test::TempDir dir;
    test::Write_Bytes(dir / "fixture.bdf", bdf_bytes);
    const std::string command = "bdftopcf -o '" + (dir / "fixture.pcf").string() + "' '" +
                                (dir / "fixture.bdf").string() + "' 2>/dev/null";
    // A non-zero status from std::system, whether the tool is missing or the conversion failed,
    // skips the PCF half. The same glyph expectations then show that PCF reads like the BDF it
    // came from.
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "bdftopcf is missing: install xfonts-utils to test PCF";
    const Bytes pcf = test::Read_Bytes(dir / "fixture.pcf");
    ASSERT_TRUE(Font_Candidates(pcf, 0, found).ok());
    EXPECT_EQ(Names(found), std::vector<std::string>{"pcf"});
    Expect_Fixture_Bdf_Glyphs(Import(pcf));
}

TEST(FontImport, TrueTypeRenderedAtEightPixelsOnOneBaseline) {
    const fs::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!fs::exists(path))
        GTEST_SKIP() << path << " is missing: install fonts-dejavu-core";
    Font font;
    ASSERT_TRUE(Open_Font(path, {.format = Find_Font_Format("truetype")}, font).ok());
    FontImport result;
    ASSERT_TRUE(Import_Font(font, Original_Map(), CodeRange{}, result).ok());
    EXPECT_TRUE(result.missing.empty());
    // The lowest row with ink: letters and digits sit on one baseline, a comma reaches below it.
    const auto lowest = [&result](int code) {
        const Glyph g = Glyph_Of(result.map, code);
        int row = -1;
        for (int r = 0; r < 8; ++r)
            if (g[static_cast<std::size_t>(r)])
                row = r;
        return row;
    };
    // Takes the baseline from "A" at code 38; requiring row 4 or lower rules out a glyph squeezed
    // to the top.
    const int baseline = lowest(38);
    EXPECT_GE(baseline, 4);
    for (const int code : {12, 28, 39, 55, 63})
        EXPECT_EQ(lowest(code), baseline) << code;
    // Code 26 is the comma in the BDF fixture above; here it must reach below the baseline.
    EXPECT_GT(lowest(26), baseline);
    // Shows that something was drawn: "A" differs from the original and from code 39.
    EXPECT_NE(Glyph_Of(result.map, 38), Glyph_Of(Original_Map(), 38));
    EXPECT_NE(Glyph_Of(result.map, 38), Glyph_Of(result.map, 39));
}

TEST(FontImport, FailuresSayWhyAndChangeNothing) {
    // Four 16-byte glyphs at 8x16, a size the error must name. psf_short loses its last 3 bytes
    // and gzip_short half its compressed stream.
    Bytes psf_8x16 = test::Psf2(std::vector<std::vector<std::uint8_t>>(4, Bytes(16, 1)), 8, 16);
    Bytes psf_short = test::Psf2({Row_Glyph(1), Row_Glyph(2)}, 8, 8);
    psf_short.resize(psf_short.size() - 3);
    Bytes gzip_short = Deflate(Raw_Font(768), 15 + 16);
    gzip_short.resize(gzip_short.size() / 2);
    const std::string bad_bdf = "STARTFONT 2.1\nthis is no font\n";
    const std::string bdf = Fixture_Bdf();
    const struct {
        Bytes bytes;
        FontOptions options;
        std::string says;
    } cases[] = {
        {Bytes(1000), {}, "1000 bytes long"},
        {Raw_Font(1024), {}, "pc, atari"},
        {psf_8x16, {}, "8x16"},
        {psf_short, {}, "cut short"},
        {gzip_short, {}, "gzip"},
        {Raw_Font(768), {.offset = 769}, "past its end"},
        {Raw_Font(500), {.format = Find_Font_Format("spectrum")}, "at least 768"},
        {Raw_Font(768), {.format = Find_Font_Format("psf")}, "not a PSF"},
        {Bytes(bdf.begin(), bdf.end()), {.format = Find_Font_Format("truetype")}, "TrueType"},
        {Bytes(bad_bdf.begin(), bad_bdf.end()), {}, "damaged"},
        {Bytes(), {}, "0 bytes long"},
    };
    // Each case must fail with its reason in the error. Presetting kind to "before" shows that a
    // failed read leaves the output font untouched: 1000 bytes fit no layout, 1024 raw bytes are
    // ambiguous so both names appear, an offset of 769 lies past 768 bytes, and 500 bytes are too
    // few for a pinned Spectrum.
    for (const auto& c : cases) {
        Font font{.kind = "before", .glyphs = {}};
        const Status status = Read_Font(c.bytes, c.options, font);
        ASSERT_FALSE(status.ok()) << c.says;
        EXPECT_NE(status.error().find(c.says), std::string::npos) << status.error();
        EXPECT_EQ(font.kind, "before");
    }

    test::TempDir dir;
    Font font;
    // The error for an unopenable file must name the file.
    const Status missing = Open_Font(dir / "none.psf", {}, font);
    EXPECT_NE(missing.error().find("none.psf"), std::string::npos) << missing.error();
    FontImport result;
    // A 511-byte map is one byte short of 64 glyphs of 8, and the import is expected to refuse it.
    EXPECT_FALSE(Import_Font(font, Bytes(511), CodeRange{}, result).ok());
}

TEST(FontImport, CodeRangesAndOffsetsAsUsersWriteThem) {
    const struct {
        const char* text;
        bool ok;
        CodeRange range;
    } ranges[] = {
        {"11-63", true, {11, 63}}, {"0-63", true, {0, 63}}, {"38", true, {38, 38}},
        {"all", true, {0, 63}},    {"5-5", true, {5, 5}},   {"12-11", false, {}},
        {"0-64", false, {}},       {"-3", false, {}},       {"", false, {}},
        {"a-z", false, {}},        {"1-", false, {}},       {"1-2-3", false, {}},
    };
    // Ranges are inclusive, and "all" means 0 to 63. A lone number gives first equal to last.
    // Reversed ranges, anything past 63, a sign, empty text, letters, a missing end or a third
    // part are rejected.
    for (const auto& r : ranges) {
        const auto got = Parse_Code_Range(r.text);
        ASSERT_EQ(got.has_value(), r.ok) << r.text;
        if (got) {
            EXPECT_EQ(got->first, r.range.first) << r.text;
            EXPECT_EQ(got->last, r.range.last) << r.text;
        }
    }
    const struct {
        const char* text;
        std::optional<std::size_t> offset;
    } offsets[] = {
        {"0", 0}, {"7680", 7680}, {"0x1E00", 0x1E00}, {"$1e00", 0x1E00}, {"1E00h", 0x1E00},
        {"", {}}, {"-1", {}},     {"12k", {}},        {"0x", {}},        {"99999999999", {}},
    };
    // Offsets may be decimal, or hex written 0x..., $... or ...h, with digits of either case.
    // Empty text, a sign, a "k" suffix, a bare "0x" and the eleven-digit value must all be
    // rejected.
    for (const auto& o : offsets)
        EXPECT_EQ(Parse_Font_Offset(o.text), o.offset) << o.text;
}
