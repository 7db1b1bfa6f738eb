// The table of export formats, the raw map, and the one export step that writes a file.
#include "formats/formats.h"

#include "formats/loader.h"
#include "formats/png_picture.h"
#include "formats/tape.h"
#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;
using Map = std::vector<std::uint8_t>;

// The loader template, which formats that take a template read.
fs::path Template_Path() {
    return test::Datas_Dir() / "Blank-LOADER.BIN";
}

// Only the template is set; label, scale and tape name keep their defaults, which every format
// must accept.
ExportOptions Default_Options() {
    ExportOptions options;
    options.template_path = Template_Path();
    return options;
}

// Find_Format must return the address of the table entry itself, not an equal copy. Lookups match
// whole names and case: "ASM" and the prefix "pn" find nothing. Each filter must contain "(*" plus
// its extension plus ")".
TEST(ExportFormats, EachFormatIsFoundByItsNameAndNamesItsExtensionInItsFilter) {
    std::set<std::string_view> names, extensions;
    for (const FormatInfo& info : Export_Formats()) {
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(names.insert(info.name).second) << "one name, one format";
        EXPECT_TRUE(extensions.insert(info.extension).second);
        EXPECT_EQ(Find_Format(info.name), &info);
        ASSERT_FALSE(info.extension.empty());
        EXPECT_EQ(info.extension.front(), '.');
        EXPECT_NE(info.filter.find("(*" + std::string(info.extension) + ")"), std::string::npos)
            << info.filter;
    }
    EXPECT_EQ(names, (std::set<std::string_view>{"asm", "c", "png", "bin", "wav"}));
    for (const char* unknown : {"", "ASM", "listing", "loader", "pn"})
        EXPECT_EQ(Find_Format(unknown), nullptr) << unknown;
}

// A file name's extension, in any case, names a format; the folder's dots and other names none.
TEST(ExportFormats, AFileNameSaysItsFormatByItsExtension) {
    // Extensions match in any case: .S and .z80 both name asm, .H names c. Only the last extension
    // counts, so "x.png.gz" names nothing. Dots in folders do not count, and ".asm", read as a
    // name with no extension, names nothing.
    const std::pair<const char*, const char*> table[] = {
        {"set.asm", "asm"},    {"SET.S", "asm"}, {"a/b.z80", "asm"},    {"set.c", "c"},
        {"set.H", "c"},        {"x.PNG", "png"}, {"x.bin", "bin"},      {"x.wav", "wav"},
        {"x.txt", nullptr},    {"x", nullptr},   {"my.png/x", nullptr}, {".asm", nullptr},
        {"x.png.gz", nullptr}, {"x.", nullptr},
    };
    for (const auto& [name, format] : table) {
        const FormatInfo* found = Format_Of_File_Name(name);
        EXPECT_EQ(found, format ? Find_Format(format) : nullptr) << name;
    }
}

// Which options a format takes, as the table says, is what the export does: an option a format
// does not take never changes its bytes, even when it would be refused.
TEST(ExportFormats, AFormatUsesExactlyTheOptionsItTakes) {
    // For each format, every option is made invalid in turn. A format that takes the option must
    // fail and leave the output at its sentinel {7}. One that does not take it must succeed with
    // exactly the bytes of the plain export.
    TempDir dir;
    const Map map = test::Random_Bytes(512, 41);
    const fs::path output = dir / "set.out";
    for (const FormatInfo& info : Export_Formats()) {
        SCOPED_TRACE(info.name);
        Bytes plain;
        ASSERT_TRUE(Export_Bytes(info.format, map, Default_Options(), output, plain).ok());

        ExportOptions bad_label = Default_Options();
        bad_label.label = "1 bad";
        ExportOptions bad_scale = Default_Options();
        bad_scale.scale = 0;
        ExportOptions bad_name = Default_Options();
        bad_name.tape_name = "###";
        ExportOptions no_template = Default_Options();
        no_template.template_path = dir / "missing.bin";
        const std::tuple<const char*, ExportOptions, bool> options[] = {
            {"bad label", bad_label, info.takes_label},
            {"bad scale", bad_scale, info.takes_scale},
            {"bad name", bad_name, info.takes_name},
            {"missing template", no_template, info.takes_template},
        };
        for (const auto& [what, changed, taken] : options) {
            SCOPED_TRACE(what);
            Bytes out = {7};
            const Status status = Export_Bytes(info.format, map, changed, output, out);
            EXPECT_EQ(status.ok(), !taken) << status.error();
            EXPECT_EQ(out, taken ? Bytes{7} : plain);
        }
    }
}

TEST(ExportBytes, EachFormatGivesItsOwnKindOfFile) {
    // With scale 3, a PNG's width is 128 * 3 = 384. out[19] is the last byte of the big-endian
    // width in the IHDR chunk, so it holds 384 % 256 = 128.
    const Map map = test::Random_Bytes(512, 42);
    ExportOptions options = Default_Options();
    options.scale = 3;
    for (const FormatInfo& info : Export_Formats()) {
        SCOPED_TRACE(info.name);
        Bytes out;
        ASSERT_TRUE(
            Export_Bytes(info.format, map, options, "set" + std::string(info.extension), out).ok());
        const std::string text(out.begin(), out.end());
        switch (info.format) {
        case ExportFormat::Asm:
            EXPECT_NE(text.find("\ncharset:\n\tDEFB "), std::string::npos) << text;
            break;
        case ExportFormat::C:
            EXPECT_NE(text.find("const unsigned char charset[512] = {"), std::string::npos);
            break;
        case ExportFormat::Png: {
            std::array<std::uint8_t, 512> read{};
            // An empty string from the decoder means success; the decoded map must equal the one
            // encoded.
            EXPECT_EQ(Decode_Png_Map(out, read), "");
            EXPECT_EQ(Map(read.begin(), read.end()), map);
            EXPECT_EQ(out[19], 128 * 3 % 256) << "width 384";
            break;
        }
        case ExportFormat::Bin:
            EXPECT_EQ(out, map);
            break;
        case ExportFormat::Wav:
            EXPECT_EQ(text.substr(0, 4), "RIFF");
            break;
        }
    }
}

// Longer maps are cut to their first 512 bytes. A 511-byte map fails, names its size, and leaves
// the output at {7}.
TEST(BinBytes, IsTheFirst512BytesOfTheMap) {
    for (std::size_t size : {512, 513, 700}) {
        SCOPED_TRACE(std::to_string(size) + "-byte map");
        const Map map = test::Random_Bytes(size, 43);
        Bytes out;
        ASSERT_TRUE(Bin_Bytes(map, out).ok());
        EXPECT_EQ(out, Map(map.begin(), map.begin() + 512));
    }
    Bytes out = {7};
    const Status status = Bin_Bytes(Map(511, 0), out);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("511"), std::string::npos) << status.error();
    EXPECT_EQ(out, Bytes{7});
}

TEST(SaveExport, WritesExactlyTheExportsBytes) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 44);
    for (const FormatInfo& info : Export_Formats()) {
        SCOPED_TRACE(info.name);
        const fs::path path = dir / ("My Set" + std::string(info.extension));
        // Pre-filling with 100000 bytes shows the file is truncated to the export's length, not
        // overwritten in place.
        Write_Bytes(path, Bytes(100'000, 0x55)); // a longer file is wholly replaced
        ASSERT_TRUE(Save_Export(info.format, map, Default_Options(), path).ok());
        Bytes expected;
        ASSERT_TRUE(Export_Bytes(info.format, map, Default_Options(), path, expected).ok());
        EXPECT_EQ(Read_Bytes(path), expected);
    }
}

// Without a tape name, the name comes from the file name, upper-cased ("Space Font" gives "SPACE
// FONT"). A given name is upper-cased too ("udg1" gives "UDG1"). An empty path gives "CHARSET".
TEST(SaveExport, NamesTheTapeAfterTheFileUnlessGivenAName) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 45);
    Bytes program;
    ASSERT_TRUE(Loader_Bytes(Read_Bytes(Template_Path()), map, program).ok());
    const fs::path path = dir / "Space Font.wav";

    ASSERT_TRUE(Save_Export(ExportFormat::Wav, map, Default_Options(), path).ok());
    Bytes from_file_name;
    ASSERT_TRUE(Wav_Bytes(program, ZX81_Codes("SPACE FONT"), from_file_name).ok());
    EXPECT_EQ(Read_Bytes(path), from_file_name);

    ExportOptions named = Default_Options();
    named.tape_name = "udg1";
    ASSERT_TRUE(Save_Export(ExportFormat::Wav, map, named, path).ok());
    Bytes from_name;
    ASSERT_TRUE(Wav_Bytes(program, ZX81_Codes("UDG1"), from_name).ok());
    EXPECT_EQ(Read_Bytes(path), from_name);

    Bytes unnamed, as_charset;
    ASSERT_TRUE(Export_Bytes(ExportFormat::Wav, map, Default_Options(), "", unnamed).ok());
    ASSERT_TRUE(Wav_Bytes(program, ZX81_Codes("CHARSET"), as_charset).ok());
    EXPECT_EQ(unnamed, as_charset);
}

TEST(SaveExport, AFailedExportLeavesTheFileAsItWas) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 46);
    const fs::path short_template = dir / "short.bin";
    Write_Bytes(short_template, Bytes(1912, 0));
    ExportOptions bad_label = Default_Options();
    bad_label.label = "ld";
    ExportOptions bad_template = Default_Options();
    bad_template.template_path = short_template;
    // Each case fails for a different format: the label "ld" is refused and quoted, the template
    // of 1912 bytes is too short and named, and the map of 100 bytes is too short.
    const std::tuple<const char*, ExportFormat, ExportOptions, Map, std::string> cases[] = {
        {"a bad label", ExportFormat::Asm, bad_label, map, "\"ld\""},
        {"a short template", ExportFormat::Wav, bad_template, map, short_template.string()},
        {"a short map", ExportFormat::Bin, Default_Options(), Map(100, 0), "100 bytes"},
    };
    const Bytes existing = {1, 2, 3};
    for (const auto& [what, format, options, source, reason] : cases) {
        SCOPED_TRACE(what);
        const fs::path path = dir / "existing";
        Write_Bytes(path, existing);
        const Status status = Save_Export(format, source, options, path);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(reason), std::string::npos) << status.error();
        // An existing file keeps its bytes, and a fresh path is never created, so the failure is
        // found before the file is opened for writing.
        EXPECT_EQ(Read_Bytes(path), existing);
        const fs::path fresh = dir / "fresh";
        EXPECT_FALSE(Save_Export(format, source, options, fresh).ok());
        EXPECT_FALSE(fs::exists(fresh));
    }
}

} // namespace
} // namespace tavrin
