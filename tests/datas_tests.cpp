// The data files the build draws and assembles, and the generators' refusal of bad sources.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::TempDir;

// Computes the reflected CRC-32 bit by bit. The register starts all ones, and each byte is XORed
// into its low end. Each of the eight shifts then XORs in the polynomial 0xEDB88320 when the bit
// shifted out was 1, and the result is inverted at the end. The Crc32 test below pins this
// function to the standard check value, so a changed checksum in the other tests points at the
// file rather than at this function.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero when it is clear, so the
        // AND picks the polynomial or nothing without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Character c's eight row bytes start at byte 8 * c. For a 512-byte map c must be 0 to 63, or the
// range runs past the end; callers check the size first.
std::vector<std::uint8_t> Character(const std::vector<std::uint8_t>& map, int c) {
    return {map.begin() + 8 * c, map.begin() + 8 * c + 8};
}

TEST(ZxOriginal, IsTheRomCharacterSet) {
    const std::vector<std::uint8_t> map = Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
    // 512 bytes are 64 characters of 8 rows each. This is an ASSERT so that Character below never
    // reads past a short file.
    ASSERT_EQ(map.size(), 512u);
    // The checksum pins every byte of the file; the few characters checked after it only make a
    // failure readable by naming a glyph.
    EXPECT_EQ(Crc32(map), 0x1c42fe46u);
    using Rows = std::vector<std::uint8_t>;
    EXPECT_EQ(Character(map, 0), Rows(8, 0x00)) << "space";
    EXPECT_EQ(Character(map, 8), (Rows{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})) << "grey";
    EXPECT_EQ(Character(map, 12), (Rows{0x00, 0x1C, 0x22, 0x78, 0x20, 0x20, 0x7E, 0x00})) << "£";
    EXPECT_EQ(Character(map, 38), (Rows{0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00})) << "A";
    EXPECT_EQ(Character(map, 62), (Rows{0x00, 0x82, 0x44, 0x28, 0x10, 0x10, 0x10, 0x00})) << "Y";
}

// The loader template is assembled from the commented code in tools/make_loader.cpp; its bytes
// are pinned so that a change to that code, or to anything it shares, shows here.
TEST(BlankLoader, IsTheAssembledTemplateByteForByte) {
    const std::vector<std::uint8_t> file = Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    // Size and checksum together make any change to the template fail here, even a change that
    // keeps its length.
    EXPECT_EQ(file.size(), 2759u);
    EXPECT_EQ(Crc32(file), 0xdb5f5c6fu);
}

TEST(Crc32, MatchesTheKnownCheckValue) {
    const std::string check = "123456789";
    // The nine ASCII digits go in as bytes through the vector's iterator-pair constructor;
    // 0xCBF43926 is the standard CRC-32 check value for them.
    EXPECT_EQ(Crc32({check.begin(), check.end()}), 0xCBF43926u);
}

// Binary mode keeps line ends as they are in the file. A drawing that cannot be opened yields an
// empty string, and then the rfind assertion in MakeFont stops that test.
std::string Drawing() {
    std::ifstream in(TAVRIN_FONT_DRAWING, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the first occurrence is replaced. When from is absent, a failure is recorded and the text
// comes back unchanged, so that case would be the good drawing and would show up as a generator
// that accepted it.
std::string Replace_First(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Eight rows of eight '.' cells, the body of one blank character, used to append a 65th character
// after the header "char 64".
std::string Blank_Rows() {
    std::string rows;
    for (int r = 0; r < 8; ++r)
        rows += "........\n";
    return rows;
}

struct Broken_Drawing {
    const char* fault;
    std::string text;
};

TEST(MakeFont, RefusesAFaultyDrawingAndWritesNothing) {
    const std::string good = Drawing();
    // Cutting the drawing at the last "char 63" header drops the final character, which gives the
    // 63-character case.
    const std::size_t last_char = good.rfind("char 63");
    ASSERT_NE(last_char, std::string::npos);
    const Broken_Drawing cases[] = {
        {"63 characters", good.substr(0, last_char)},
        {"65 characters", good + "\nchar 64  extra\n" + Blank_Rows()},
        {"ends inside a character", good.substr(0, good.size() - 10)},
        {"row of 7 cells", Replace_First(good, "..####..\n", "..####.\n")},
        {"row of 9 cells", Replace_First(good, "..####..\n", "..####...\n")},
        {"unknown cell", Replace_First(good, "..####..\n", "..##x#..\n")},
        {"codes out of order", Replace_First(good, "char 5 ", "char 6 ")},
        {"comment inside a character", Replace_First(good, "..####..\n", "; note\n")},
        {"no header", Replace_First(good, "char 40 ", "chr 40 ")},
    };
    TempDir dir;
    const fs::path made = dir / "made.Chr";
    // The unaltered drawing must convert first, so that each refusal below comes from the single
    // change made to it. Its output is removed afterwards so the directory holds only the per-case
    // source.
    ASSERT_EQ(test::Run_Program(MAKE_FONT_EXE, {TAVRIN_FONT_DRAWING, made.string()}).status, 0)
        << "the real drawing must pass";
    fs::remove(made);
    for (const Broken_Drawing& c : cases) {
        SCOPED_TRACE(c.fault);
        const fs::path source = dir / "font.txt";
        const fs::path target = dir / "font.Chr";
        // Every case writes to the same source name with trunc, so no text from an earlier case is
        // left behind.
        std::ofstream(source, std::ios::binary | std::ios::trunc) << c.text;
        const test::ProgramRun run =
            test::Run_Program(MAKE_FONT_EXE, {source.string(), target.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(source.string()), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(target));
        // Exactly one entry, the source itself, may remain; a temporary or partly written output
        // left by the generator would raise the count.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "something besides the source was left";
    }
}

TEST(MakeLoader, RefusesACharacterSetOfTheWrongSize) {
    TempDir dir;
    const fs::path charset = dir / "set.Chr";
    const fs::path target = dir / "loader.p";
    // 511 zero bytes, one short of a character set's 512. The error text must mention 512 and no
    // output may be created.
    test::Write_Bytes(charset, std::vector<std::uint8_t>(511, 0));
    const test::ProgramRun run =
        test::Run_Program(MAKE_LOADER_EXE, {charset.string(), target.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("512"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
} // namespace tavrin
