#include "export/listing.h"
#include "export/loader.h"
#include "model/charmap.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;
using test::Read_Bytes;
using test::Run_Program;
using test::TempDir;
using test::Write_Bytes;

namespace {

const fs::path kExporter = TAVRIN_EXPORT_EXE;

std::vector<std::uint8_t> Default_Map() {
    return Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
}

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 7);
    return bytes;
}

std::vector<std::uint8_t> As_Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Cli, HelpAndVersion) {
    const auto help = Run_Program(kExporter, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tavrin-export listing [--map FILE] [--first-line TEXT] OUTPUT"),
              std::string::npos);
    const auto version = Run_Program(kExporter, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tavrin-export ") + TAVRIN_VERSION + "\n");
}

TEST(Cli, UsageErrorsExitWithTwoAndWriteNothing) {
    TempDir dir;
    const std::string out = (dir / "out").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"poster", out},
        {"listing"},
        {"listing", out, out + "2"},
        {"listing", "--template", "t.bin", out},
        {"loader", "--first-line", "10", out},
        {"listing", "--colour", "red", out},
        {"listing", out, "--map"},
        {"listing", "--first-line", "32768", out},
        {"listing", "--first-line=-40000", out},
    };
    for (const auto& args : cases) {
        const auto run = Run_Program(kExporter, args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Cli, ListingIsTheEditorsListing) {
    TempDir dir;
    const auto map = Pattern(512);
    Write_Bytes(dir / "font.chr", map);
    struct Case {
        std::vector<std::string> options;
        std::vector<std::uint8_t> map;
        std::int16_t first_line;
    };
    const Case cases[] = {
        {{}, Default_Map(), 8000},
        {{"--map", (dir / "font.chr").string(), "--first-line", " 1 0 0abc"}, map, 100},
        {{"--first-line=&H1F41", "--map=" + (dir / "font.chr").string()}, map, 8001},
        {{"--first-line", "-5"}, Default_Map(), -5},
        {{"--first-line", "7.5"}, Default_Map(), 8},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"listing"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "chars").string()); // used as given: no ".txt" added
        const auto run = Run_Program(kExporter, args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Read_Bytes(dir / "chars"), As_Bytes(Listing_Text(c.map, c.first_line)));
    }
}

TEST(Cli, LoaderPatchesTheTemplate) {
    TempDir dir;
    const auto map = Pattern(600); // read as the editor reads it: the first 512 bytes
    Write_Bytes(dir / "font.bin", map);
    const auto tmpl = Pattern(2000);
    Write_Bytes(dir / "tmpl.bin", tmpl);

    auto run = Run_Program(kExporter, {"loader", "--map", (dir / "font.bin").string(), "--template",
                                       (dir / "tmpl.bin").string(), (dir / "game").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected;
    ASSERT_TRUE(Loader_Bytes(tmpl, map, expected).ok());
    EXPECT_EQ(Read_Bytes(dir / "game"), expected);

    run = Run_Program(kExporter, {"loader", (dir / "Loader.p").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(
        Loader_Bytes(Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), Default_Map(), expected)
            .ok());
    EXPECT_EQ(Read_Bytes(dir / "Loader.p"), expected);
}

TEST(Cli, FileFailuresExitWithOneNameTheFileAndLeaveOutputsAlone) {
    TempDir dir;
    Write_Bytes(dir / "short.bin", Pattern(1500));
    const auto old = Pattern(77);
    Write_Bytes(dir / "existing.p", old);
    struct Case {
        std::vector<std::string> args;
        fs::path named;
    };
    const Case cases[] = {
        {{"listing", "--map", (dir / "nope.chr").string(), (dir / "existing.p").string()},
         dir / "nope.chr"},
        {{"loader", "--template", (dir / "nope.bin").string(), (dir / "existing.p").string()},
         dir / "nope.bin"},
        {{"loader", "--template", (dir / "short.bin").string(), (dir / "existing.p").string()},
         dir / "short.bin"},
        {{"listing", (dir / "no-folder" / "x.txt").string()}, dir / "no-folder" / "x.txt"},
        {{"loader", dir.path().string()}, dir.path()},
    };
    for (const Case& c : cases) {
        const auto run = Run_Program(kExporter, c.args);
        EXPECT_EQ(run.status, 1) << c.named;
        EXPECT_NE(run.err.find(c.named.string()), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(Read_Bytes(dir / "existing.p"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
