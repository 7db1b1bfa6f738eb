// The table of the screen's export formats and the one export step behind it.
#include "formats/screen_formats.h"

#include "formats/display_file.h"
#include "formats/show_program.h"
#include "formats/tape.h"
#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Random_Screen;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;
using Map = std::vector<std::uint8_t>;

// The formats in the order a user is offered them, each found by its name.
TEST(ScreenExportFormats, AreTheScreenFileThenItsExportsEachFoundByName) {
    // The expected table in the order offered to a user: name, format, extension and dialog
    // filter; the index k ties each row to the same place in the real table.
    const std::tuple<std::string_view, ScreenFormat, std::string_view, std::string_view>
        expected[] = {
            {"d81", ScreenFormat::DisplayFile, ".d81", "ZX81 display file (*.d81)"},
            {"show", ScreenFormat::Program, ".p", "ZX81 program file (*.p)"},
            {"wav", ScreenFormat::Wav, ".wav", "ZX81 tape sound (*.wav)"},
            {"asm", ScreenFormat::Asm, ".asm", "Assembler source (*.asm)"},
            {"c", ScreenFormat::C, ".c", "C source (*.c)"},
            {"png", ScreenFormat::Png, ".png", "PNG picture (*.png)"},
        };
    // The pointer comparison below holds only if formats views the same storage that
    // Find_Screen_Format searches, not a copy of it.
    const auto formats = Screen_Export_Formats();
    ASSERT_EQ(formats.size(), std::size(expected));
    for (std::size_t k = 0; k < formats.size(); ++k) {
        const auto& [name, format, extension, filter] = expected[k];
        SCOPED_TRACE(name);
        EXPECT_EQ(formats[k].name, name);
        EXPECT_EQ(Find_Screen_Format(name), &formats[k]);
        EXPECT_EQ(formats[k].format, format);
        EXPECT_EQ(formats[k].extension, extension);
        EXPECT_EQ(formats[k].filter, filter);
    }
    // The lookup is by exact name: an empty name, another case ("D81") and names not in the table
    // all give nullptr.
    for (const char* unknown : {"", "D81", "loader", "bin"})
        EXPECT_EQ(Find_Screen_Format(unknown), nullptr) << unknown;
}

// Each format is the bytes of its own maker, and takes exactly the options the table says: an
// option it does not take never changes its bytes, even when it would be refused.
TEST(ScreenExportBytes, EachFormatIsItsMakersBytesAndTakesItsOwnOptions) {
    // 512 bytes, eight for each of the 64 characters; each test uses its own seeds so that maps
    // and screens differ between tests.
    const Map map = test::Random_Bytes(512, 51);
    const ScreenCodes codes = Random_Screen(52);
    const fs::path output = "title.out";
    Bytes program, png;
    ASSERT_TRUE(Show_Program_Bytes(map, codes, program).ok());
    ASSERT_TRUE(Screen_Png_Bytes(map, codes, kDefaultPngScale, png).ok());
    Bytes wav;
    // With no tape name given and the output "title.out", the WAV maker is expected to name the
    // tape "TITLE", the file's stem in capitals, which is what the table below compares against.
    ASSERT_TRUE(Wav_Bytes(program, ZX81_Codes("TITLE"), wav).ok());
    std::string asm_text, c_text;
    ASSERT_TRUE(Screen_Source(SourceLanguage::Asm, codes, "dfile", asm_text).ok());
    ASSERT_TRUE(Screen_Source(SourceLanguage::C, codes, "dfile", c_text).ok());
    // Each format paired with the bytes its own maker gives for the same map and screen; the
    // sources are turned from text into bytes so that every format compares as a byte vector.
    const std::pair<ScreenFormat, Bytes> makers[] = {
        {ScreenFormat::DisplayFile, Display_File_Bytes(codes)},
        {ScreenFormat::Program, program},
        {ScreenFormat::Wav, wav},
        {ScreenFormat::Asm, Bytes(asm_text.begin(), asm_text.end())},
        {ScreenFormat::C, Bytes(c_text.begin(), c_text.end())},
        {ScreenFormat::Png, png},
    };
    for (const auto& [format, expected] : makers) {
        const auto& info =
            *std::ranges::find(Screen_Export_Formats(), format, &ScreenFormatInfo::format);
        SCOPED_TRACE(info.name);
        Bytes plain;
        // Default options must give exactly the maker's bytes, and this result is the reference
        // for the option cases below.
        ASSERT_TRUE(Screen_Export_Bytes(format, map, codes, {}, output, plain).ok());
        EXPECT_EQ(plain, expected);

        // Each options value changes one field to something the formats that take it refuse: a
        // label that begins with a digit, the set label "ld", a scale of zero and a tape name of
        // signs only.
        ScreenExportOptions bad_label, bad_set_label, bad_scale, bad_name;
        bad_label.label = "1 bad";
        bad_set_label.set_label = "ld";
        bad_scale.scale = 0;
        bad_name.tape_name = "###";
        // Both labels are tied to takes_label, so a format either takes both or neither.
        const std::tuple<const char*, ScreenExportOptions, bool> options[] = {
            {"bad label", bad_label, info.takes_label},
            {"bad set label", bad_set_label, info.takes_label},
            {"bad scale", bad_scale, info.takes_scale},
            {"bad name", bad_name, info.takes_name},
        };
        // A format that takes the option must refuse it and leave out at its marker {7}; one that
        // does not must succeed with the plain bytes, proving the field is never read.
        for (const auto& [what, changed, taken] : options) {
            SCOPED_TRACE(what);
            Bytes out = {7};
            const Status status = Screen_Export_Bytes(format, map, codes, changed, output, out);
            EXPECT_EQ(status.ok(), !taken) << status.error();
            EXPECT_EQ(out, taken ? Bytes{7} : plain);
        }
    }
}

TEST(ScreenExportBytes, SourcesTakeTheSetUnderItsOwnLabel) {
    const Map map = test::Random_Bytes(512, 53);
    const ScreenCodes codes = Random_Screen(54);
    ScreenExportOptions options;
    options.label = "title";
    options.set_label = "font";
    // Both source languages go through the same export step; the binary formats are left out here.
    for (const auto& [format, language] : {std::pair{ScreenFormat::Asm, SourceLanguage::Asm},
                                           std::pair{ScreenFormat::C, SourceLanguage::C}}) {
        Bytes out;
        ASSERT_TRUE(Screen_Export_Bytes(format, map, codes, options, "x", out).ok());
        std::string expected;
        // With a set label the export is the set and the screen in one source, the map under
        // "font" and the screen under "title", and must match that maker's text exactly.
        ASSERT_TRUE(Set_And_Screen_Source(language, map, "font", codes, "title", expected).ok());
        EXPECT_EQ(std::string(out.begin(), out.end()), expected);
    }
}

TEST(ScreenExportBytes, TheTapeIsNamedAfterTheFileUnlessGivenAName) {
    const Map map = test::Random_Bytes(512, 55);
    const ScreenCodes codes = Random_Screen(56);
    Bytes program;
    ASSERT_TRUE(Show_Program_Bytes(map, codes, program).ok());
    ScreenExportOptions named;
    named.tape_name = "intro2";
    // The file's stem keeps its space and is put in capitals; a given name is put in capitals too;
    // an empty path, as for standard output, falls back to "SCREEN".
    const std::tuple<const char*, fs::path, ScreenExportOptions, const char*> cases[] = {
        {"the file's name", "Title Page.wav", {}, "TITLE PAGE"},
        {"a given name", "Title Page.wav", named, "INTRO2"},
        {"no file name (standard output)", "", {}, "SCREEN"},
    };
    for (const auto& [what, output, options, name] : cases) {
        SCOPED_TRACE(what);
        Bytes out, expected;
        // The output path matters for WAV because the tape name comes from it when no name is
        // given.
        ASSERT_TRUE(Screen_Export_Bytes(ScreenFormat::Wav, map, codes, options, output, out).ok());
        ASSERT_TRUE(Wav_Bytes(program, ZX81_Codes(name), expected).ok());
        EXPECT_EQ(out, expected);
    }
}

TEST(SaveScreenExport, WritesTheExportOrLeavesTheFileAsItWas) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 57);
    const ScreenCodes codes = Random_Screen(58);
    for (const ScreenFormatInfo& info : Screen_Export_Formats()) {
        SCOPED_TRACE(info.name);
        const fs::path path = dir / ("Title" + std::string(info.extension));
        // The longer file written first shows that a save replaces and truncates it; a write that
        // only overwrote the start would leave the tail behind.
        Write_Bytes(path, Bytes(100'000, 0x55)); // a longer file is wholly replaced
        ASSERT_TRUE(Save_Screen_Export(info.format, map, codes, {}, path).ok());
        Bytes expected;
        // The expected bytes use the same path because the WAV tape name depends on it.
        ASSERT_TRUE(Screen_Export_Bytes(info.format, map, codes, {}, path, expected).ok());
        EXPECT_EQ(Read_Bytes(path), expected);
    }

    ScreenExportOptions bad_label;
    bad_label.label = "ld";
    // Each failing save gives its reason as part of the error: the refused label, or the short
    // map's size in bytes, for the program and for the tape made from it.
    const std::tuple<const char*, ScreenFormat, ScreenExportOptions, Map, std::string> cases[] = {
        {"a bad label", ScreenFormat::Asm, bad_label, map, "\"ld\""},
        {"a short map", ScreenFormat::Program, {}, Map(100, 0), "100 bytes"},
        {"a short map on tape", ScreenFormat::Wav, {}, Map(100, 0), "100 bytes"},
    };
    const Bytes existing = {1, 2, 3};
    for (const auto& [what, format, options, source, reason] : cases) {
        SCOPED_TRACE(what);
        const fs::path path = dir / "existing";
        Write_Bytes(path, existing);
        const Status status = Save_Screen_Export(format, source, codes, options, path);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(reason), std::string::npos) << status.error();
        // A failed save leaves the file already there byte for byte as it was.
        EXPECT_EQ(Read_Bytes(path), existing);
    }
}

} // namespace
} // namespace tavrin
