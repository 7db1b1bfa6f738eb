// Every file we write opens again as the same map: each format written for a map, then read
// back through the map source that OPEN, a drop, the command line and --map use.
#include "formats/formats.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_readers.h"
#include "formats/map_source.h"
#include "formats/screen_source.h"
#include "formats/show_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Map = std::vector<std::uint8_t>;

// Text formats become plain bytes here, so they pass through the same content detection as the
// binary ones.
Bytes Text_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// format labels the case in SCOPED_TRACE; reader is compared by name with what Find_Map_Reader
// picks for bytes.
struct Written {
    const char* format;
    Bytes bytes;
    const char* reader; // the reader that takes it back; nullptr: the map source's own
};

// The map in every format we write.
std::vector<Written> Written_As(const Map& map) {
    std::vector<Written> out;
    // The second argument is the first line number, 8000 or 1, so both numberings of the listing
    // must be recognised and read back.
    out.push_back({"listing", Text_Bytes(Listing_Text(map, 8000)), "BASIC listing"});
    out.push_back({"listing from line 1", Text_Bytes(Listing_Text(map, 1)), "BASIC listing"});
    Bytes program;
    // A failed Loader_Bytes is reported, but the entry is still pushed and then fails at
    // read-back.
    EXPECT_TRUE(
        Loader_Bytes(test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), map, program).ok());
    out.push_back({"loader", program, "program file"});
    // The screen's exports carry the set too: the show program, and the set before the screen
    // in one source.
    ScreenCodes codes{};
    // Each code is k % 64, plus 128 when k is a multiple of 3: k=0 gives 128, k=1 gives 1, k=3
    // gives 131, k=64 gives 0.
    for (std::size_t k = 0; k < codes.size(); ++k)
        codes[k] = static_cast<std::uint8_t>(k % 64 + (k % 3 == 0 ? 128 : 0));
    Bytes show;
    EXPECT_TRUE(Show_Program_Bytes(map, codes, show).ok());
    out.push_back({"show program", show, "program file"});
    // Both languages share one label and one expected reader, so each must be told apart from its
    // content alone.
    for (const auto language : {SourceLanguage::Asm, SourceLanguage::C}) {
        std::string text;
        EXPECT_TRUE(Set_And_Screen_Source(language, map, "font", codes, "dfile", text).ok());
        out.push_back({"set and screen source", Text_Bytes(text), "assembler or C source"});
    }
    ExportOptions options;
    options.template_path = test::Datas_Dir() / "Blank-LOADER.BIN";
    // PNG and BIN expect no reader from Find_Map_Reader, so Read_Map_Source must read them by its
    // own means.
    const std::tuple<ExportFormat, const char*, const char*> formats[] = {
        {ExportFormat::Asm, "asm", "assembler or C source"},
        {ExportFormat::C, "c", "assembler or C source"},
        {ExportFormat::Png, "png", nullptr},
        {ExportFormat::Bin, "bin", nullptr},
        {ExportFormat::Wav, "wav", "tape recording"}};
    for (const auto& [format, name, reader] : formats) {
        Bytes bytes;
        EXPECT_TRUE(Export_Bytes(format, map, options, "set", bytes).ok());
        out.push_back({name, bytes, reader});
    }
    return out;
}

TEST(ReadBack, EveryFormatWeWriteGivesTheSameMap) {
    const std::pair<const char*, Map> maps[] = {
        {"the ZX81's set", test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr")},
        {"random map 1", test::Random_Bytes(512, 81)},
        {"random map 2", test::Random_Bytes(512, 82)},
        {"every pixel set", Map(512, 0xFF)},
    };
    // Every format is written fresh for each of the four maps, including the ZX81's own set and an
    // all-0xFF map.
    for (const auto& [map_name, map] : maps) {
        for (const Written& written : Written_As(map)) {
            SCOPED_TRACE(std::string(map_name) + " as " + written.format);
            const MapReader* reader = Find_Map_Reader(written.bytes);
            // A missing reader on either side is compared as "none", so a format that should have
            // no reader fails if one claims it.
            EXPECT_EQ(reader ? std::string(reader->name) : "none",
                      written.reader ? written.reader : "none");
            // Filling read with 0x5A exposes any byte the reader leaves unwritten.
            Map read(512, 0x5A);
            // An empty name gives no extension to go by, so the format is found from the bytes
            // alone.
            const Map_Read status = Read_Map_Source(written.bytes, "", read);
            ASSERT_TRUE(status) << status.status.error();
            EXPECT_EQ(read, map);
        }
    }
}

TEST(ReadBack, FilesInTheWrongShapeSayWhyAndLeaveTheMapAlone) {
    TempDir dir;
    const Map before = test::Random_Bytes(512, 83);
    std::string defb;
    // 511 DEFB lines, valued k % 256, leave the source one byte short of a set.
    for (int k = 0; k < 511; ++k)
        defb += " DEFB " + std::to_string(k % 256) + "\n";
    Bytes other = test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    // This is the same one-bit change to the copy routine as in the program reader tests, so the
    // file is still a whole program but not a loader we read.
    other[0x4082 - 0x4009 + 1] ^= 1; // its routine copies from elsewhere: not ours
    Bytes silence;
    ExportOptions options;
    options.template_path = test::Datas_Dir() / "Blank-LOADER.BIN";
    ASSERT_TRUE(Export_Bytes(ExportFormat::Wav, before, options, "set", silence).ok());
    // The first 44 bytes, the size of a plain WAV header, are kept and every sample after them is
    // zeroed, so the file stays a recording with no signal.
    std::fill(silence.begin() + 44, silence.end(), 0);
    const std::tuple<const char*, Bytes, std::string> cases[] = {
        {"short.asm", Text_Bytes(defb),
         "the source holds 511 bytes of data; a character set has exactly 512"},
        {"other.p", other, "this program file holds no character set that can be read"},
        {"silence.wav", silence, "the recording holds no ZX81 tape signal"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        test::Write_Bytes(dir / name, bytes);
        Map map = before;
        // Each case is opened from disk by path; the error must name that path and the reason, and
        // map must still equal before.
        const Map_Read read = Open_Map_Source(dir / name, map);
        ASSERT_EQ(read.kind, Map_Read_Kind::Failed);
        const std::string& error = read.status.error();
        EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(map, before);
    }
}

TEST(ReadBack, ARawMapThatLooksLikeNoneOfThemStaysRaw) {
    Map map = test::Random_Bytes(512, 84);
    // copy_n copies the four signature characters without the terminator, so only the first 4
    // bytes change.
    std::copy_n("fLaC", 4, map.begin()); // a short signature, and no FLAC behind it
    Map read(512, 0);
    // Even with FLAC's signature at the start, a 512-byte file named set.chr must come back
    // unchanged as a raw map.
    ASSERT_TRUE(Read_Map_Source(map, "set.chr", read));
    EXPECT_EQ(read, map);
}

} // namespace
} // namespace tavrin
