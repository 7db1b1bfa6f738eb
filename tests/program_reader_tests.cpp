// Program files read back: ours give the set in their slot, other ZX81 programs a clear refusal,
// and anything that is not a whole program file is not taken for one.
#include "formats/program_reader.h"

#include "formats/loader.h"
#include "formats/zx81_program.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using test::Read_Bytes;

// Blank-LOADER.BIN is the loader template; Loader_Bytes fills a copy of it with a map, and the
// first test asserts that the template alone already passes Is_Program_File.
Bytes Template() {
    return Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
}

// A program file of someone else's: "10 PRINT "HI"", then a collapsed display file (25
// NEWLINEs), as the ZX81 would save it.
Bytes Foreign_Program() {
    Bytes line;
    Add_Line(line, 10, std::vector<std::uint8_t>{kZxPrint, kZxQuote, 0x2D, 0x2E, kZxQuote});
    const Bytes display(25, kZxNewline);
    // D_FILE is set to the address right after the program lines, kProgramStart plus the line's
    // size, so the display file follows the BASIC with no gap.
    const auto d_file = static_cast<std::uint16_t>(kProgramStart + line.size());
    return Program_File(line, display, d_file);
}

TEST(ReadProgramFile, GivesTheSetInOurLoadersSlot) {
    const Bytes tmpl = Template();
    ASSERT_TRUE(Is_Program_File(tmpl)) << "the template itself is a whole program file";
    // Three seeds give three different random 512-byte maps, each written into the loader and
    // expected back byte for byte.
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const Bytes map = test::Random_Bytes(512, seed);
        Bytes program;
        ASSERT_TRUE(Loader_Bytes(tmpl, map, program).ok());
        // The loader must be recognised as the first entry of Our_Programs before its set is read,
        // so a read here does not rely on a guess.
        ASSERT_EQ(Find_Our_Program(program), &Our_Programs()[0]);
        MapBytes out{};
        ASSERT_TRUE(Read_Program_File(program, out).ok());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), map.begin())) << "seed " << seed;
    }
}

TEST(ReadProgramFile, AnotherProgramHoldsNoSetThatCanBeRead) {
    Bytes altered = Template();
    // File byte 0 is at address 0x4009, so 0x4082 - 0x4009 + 1 = 0x7A; flipping that byte's low
    // bit keeps the file whole but changes the copy routine.
    altered[0x4082 - 0x4009 + 1] ^= 0x01; // the copy routine reads from another address
    const std::pair<const char*, Bytes> cases[] = {{"someone else's program", Foreign_Program()},
                                                   {"our loader with its code changed", altered}};
    for (const auto& [what, program] : cases) {
        SCOPED_TRACE(what);
        // Both cases still pass the shape check, so the refusal below comes from reading the
        // content, not from a malformed image.
        ASSERT_TRUE(Is_Program_File(program));
        MapBytes out{};
        // Filling out with 7 shows whether a failed read wrote anything; only out[0] is checked.
        out.fill(7);
        const Status status = Read_Program_File(program, out);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), "this program file holds no character set that can be read");
        EXPECT_EQ(out[0], 7);
    }
}

TEST(IsProgramFile, TakesOnlyAWholeConsistentImage) {
    const Bytes good = Foreign_Program();
    // Offset 0x407D - 0x4009 = 0x74 is the first line, and 2 more skips its line number to reach
    // the low byte of its length field (118 in all).
    const std::size_t line_length = 0x407D - 0x4009 + 2;
    // The first line is 10 bytes: a 2-byte number, a 2-byte length, 5 body bytes and a NEWLINE, so
    // its length is 6. Setting it to 40 runs past D_FILE, and setting it to 5 ends on the quote.
    // 0x407D - 0x4009 + 10 is D_FILE's first byte, and 0x400D - 0x4009 is the low byte of D_FILE.
    const std::pair<const char*, std::function<void(Bytes&)>> faults[] = {
        {"cut by a byte", [](Bytes& p) { p.pop_back(); }},
        {"VERSN not 0", [](Bytes& p) { p[0] = 1; }},
        {"no NEWLINE at D_FILE", [](Bytes& p) { p[0x407D - 0x4009 + 10] = 0; }},
        {"a line length past D_FILE", [&](Bytes& p) { p[line_length] = 40; }},
        {"a line not ending in NEWLINE", [&](Bytes& p) { p[line_length] = 5; }},
        {"no end marker before E_LINE", [](Bytes& p) { p.back() = 0; }},
        {"D_FILE after VARS", [](Bytes& p) { p[0x400D - 0x4009] = 0x50; }},
        {"empty", [](Bytes& p) { p.clear(); }},
    };
    EXPECT_TRUE(Is_Program_File(good));
    Bytes longer = good;
    longer.push_back(0x55);
    // One extra byte after the image is still accepted; only a short or inconsistent image is
    // refused.
    EXPECT_TRUE(Is_Program_File(longer)) << "bytes past E_LINE are never loaded";
    for (const auto& [what, spoil] : faults) {
        Bytes bad = good;
        spoil(bad);
        EXPECT_FALSE(Is_Program_File(bad)) << what;
    }
}

} // namespace
} // namespace tavrin
