// Every file we write opens again as the same map: each format written for a map, then read
// back through the map source that OPEN, a drop, the command line and --map use.
#include "formats/formats.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_readers.h"
#include "formats/map_source.h"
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

Bytes Text_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

struct Written {
    const char* format;
    Bytes bytes;
    const char* reader; // the reader that takes it back; nullptr: the map source's own
};

// The map in every format we write.
std::vector<Written> Written_As(const Map& map) {
    std::vector<Written> out;
    out.push_back({"listing", Text_Bytes(Listing_Text(map, 8000)), "BASIC listing"});
    out.push_back({"listing from line 1", Text_Bytes(Listing_Text(map, 1)), "BASIC listing"});
    Bytes program;
    EXPECT_TRUE(
        Loader_Bytes(test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), map, program).ok());
    out.push_back({"loader", program, "program file"});
    ExportOptions options;
    options.template_path = test::Datas_Dir() / "Blank-LOADER.BIN";
    const std::pair<ExportFormat, const char*> formats[] = {
        {ExportFormat::Asm, "assembler or C source"},
        {ExportFormat::C, "assembler or C source"},
        {ExportFormat::Png, nullptr},
        {ExportFormat::Bin, nullptr},
        {ExportFormat::Wav, "tape recording"}};
    for (const auto& [format, reader] : formats) {
        Bytes bytes;
        EXPECT_TRUE(Export_Bytes(format, map, options, "set", bytes).ok());
        out.push_back({Format_Info(format).name.data(), bytes, reader});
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
    for (const auto& [map_name, map] : maps) {
        for (const Written& written : Written_As(map)) {
            SCOPED_TRACE(std::string(map_name) + " as " + written.format);
            const MapReader* reader = Find_Map_Reader(written.bytes);
            EXPECT_EQ(reader ? std::string(reader->name) : "none",
                      written.reader ? written.reader : "none");
            Map read(512, 0x5A);
            const Status status = Read_Map_Source(written.bytes, read);
            ASSERT_TRUE(status.ok()) << status.error();
            EXPECT_EQ(read, map);
        }
    }
}

TEST(ReadBack, FilesInTheWrongShapeSayWhyAndLeaveTheMapAlone) {
    TempDir dir;
    const Map before = test::Random_Bytes(512, 83);
    std::string defb;
    for (int k = 0; k < 511; ++k)
        defb += " DEFB " + std::to_string(k % 256) + "\n";
    Bytes other = test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    other[0x4082 - 0x4009 + 1] ^= 1; // its routine copies from elsewhere: not ours
    Bytes silence;
    ExportOptions options;
    options.template_path = test::Datas_Dir() / "Blank-LOADER.BIN";
    ASSERT_TRUE(Export_Bytes(ExportFormat::Wav, before, options, "set", silence).ok());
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
        const Status status = Open_Map_Source(dir / name, map);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find((dir / name).string()), std::string::npos) << status.error();
        EXPECT_NE(status.error().find(reason), std::string::npos) << status.error();
        EXPECT_EQ(map, before);
    }
}

TEST(ReadBack, ARawMapThatLooksLikeNoneOfThemStaysRaw) {
    Map map = test::Random_Bytes(512, 84);
    std::copy_n("fLaC", 4, map.begin()); // a short signature, and no FLAC behind it
    Map read(512, 0);
    ASSERT_TRUE(Read_Map_Source(map, read).ok());
    EXPECT_EQ(read, map);
}

} // namespace
} // namespace tavrin
