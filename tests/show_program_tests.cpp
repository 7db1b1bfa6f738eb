// The program file that shows a screen on the ZX81: its system variables and BASIC walked as the
// ROM walks them, its machine code run on an emulated Z80, and the file recognised again.
#include "formats/show_program.h"

#include "formats/display_file.h"
#include "tests/support/test_support.h"
#include "tests/support/zx81_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using test::Memory;
using test::Random_Screen;

// Copies the emulated memory from address from up to, but not including, to. The addresses index
// m.bytes directly, so Span_Of(m, 0x2000, 0x2200) gives the 512 bytes at 8192.
Bytes Span_Of(const Memory& m, unsigned from, unsigned to) {
    return Bytes(m.bytes.begin() + from, m.bytes.begin() + to);
}

// Each test gets a random 512-byte map (seed 11), a random screen (seed 12), the file built from
// the two, and m, the memory as loaded from that file. Members initialise in declaration order, so
// map and screen exist before the lambda that builds file runs, and file exists before m.
class ShowProgram : public ::testing::Test {
protected:
    const Bytes map = test::Random_Bytes(512, 11);
    const ScreenCodes screen = Random_Screen(12);
    // The lambda uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
    // functions that return void.
    Bytes file = [this] {
        Bytes bytes;
        EXPECT_TRUE(Show_Program_Bytes(map, screen, bytes).ok());
        return bytes;
    }();
    Memory m{file};
};

TEST_F(ShowProgram, SystemVariablesDescribeTheFile) {
    // The size is ASSERTed first so that the fixed addresses read below cannot fall beyond the
    // file.
    ASSERT_EQ(file.size(), kShowProgramSize);
    EXPECT_EQ(m[16393], 0) << "VERSN";
    EXPECT_EQ(m.e_line(), Memory::kFileStart + file.size()) << "E_LINE: the file's end";
    EXPECT_EQ(m.vars() + 1, m.e_line());
    EXPECT_EQ(m[m.vars()], 0x80) << "variables area end marker";
    EXPECT_EQ(m.d_file(), Memory::kFileStart + kShowDisplayOffset);
    // 793 is the ZX81's full display file: one opening NEWLINE, then 24 rows of 32 codes, each row
    // ending in a NEWLINE, so 1 + 24 × 33.
    EXPECT_EQ(m.vars() - m.d_file(), 793u);
    EXPECT_EQ(m.Word(16398), m.d_file() + 1) << "DF_CC";
    // All three equal to E_LINE means the edit line and the calculator stack are both empty.
    for (unsigned address : {16406u, 16410u, 16412u}) // CH_ADD, STKBOT, STKEND
        EXPECT_EQ(m.Word(address), m.e_line()) << "system variable at " << address;
    EXPECT_EQ(m.Word(16415), 16477u) << "MEM";
    EXPECT_EQ(m[16418], 2) << "DF_SZ: two lines for the lower screen";
    EXPECT_EQ(m.Word(16421), 0xFFFFu) << "LAST_K: no key";
    EXPECT_EQ(m.Word(16436), 0xFFFFu) << "FRAMES";
    EXPECT_EQ(m[16443], 0x40) << "CDFLAG: SLOW";
    EXPECT_EQ(m[16476], 0x76) << "end of PRBUFF";
}

TEST_F(ShowProgram, BasicRunsTheRoutineThenWaitsForAKeyAndEnds) {
    const std::vector<unsigned> lines = test::Line_Starts(m);
    ASSERT_EQ(lines.size(), 4u);
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_EQ(m[lines[k]] << 8 | m[lines[k] + 1], static_cast<int>(k + 1)) << "line number";
    EXPECT_EQ(m.Word(16394), 1u) << "E_PPC: the first line";
    EXPECT_EQ(m.nxtlin(), lines[1]) << "auto-run from line 2";

    // 1 REM, with the routine at 16514 and the set right after it.
    EXPECT_EQ(m[lines[0] + 4], 0xEA) << "REM";
    EXPECT_EQ(
        Span_Of(m, Memory::kFileStart + kShowSetOffset, Memory::kFileStart + kShowSetOffset + 512),
        map);
    EXPECT_LT(Memory::kFileStart + kShowSetOffset + 512, lines[1]);

    // 2 RAND USR 16514
    EXPECT_EQ(m[lines[1] + 4], 0xF9) << "RAND";
    EXPECT_EQ(m[lines[1] + 5], 0xD4) << "USR";
    // Number_At reads the number as the ROM stores it: its digits, a 0x7E marker, then five bytes
    // of floating point.
    EXPECT_EQ(test::Number_At(m, lines[1] + 6), 16514.0);

    // 3 PAUSE n, n >= 32768: until a key is pressed
    EXPECT_EQ(m[lines[2] + 4], 0xF2) << "PAUSE";
    const std::optional<double> frames = test::Number_At(m, lines[2] + 5);
    ASSERT_TRUE(frames);
    EXPECT_GE(*frames, 32768.0);
    EXPECT_LE(*frames, 65535.0);

    // 4 POKE 16437,255: FRAMES' top bit set again, as before the PAUSE
    EXPECT_EQ(m[lines[3] + 4], 0xF4) << "POKE";
    // 16437 is the high byte of FRAMES, which starts at 16436.
    EXPECT_EQ(test::Number_At(m, lines[3] + 5), 16437.0);
    const unsigned comma = lines[3] + 5 + 5 + 1 + 5;
    EXPECT_EQ(m[comma], 0x1A) << "comma";
    EXPECT_EQ(test::Number_At(m, comma + 1), 255.0);
    // The next byte after "255" (3 digits), its marker and its float is the line's NEWLINE, the
    // last byte of the text. That is +4 + length - 1, since the length counts the NEWLINE.
    EXPECT_EQ(comma + 1 + 3 + 1 + 5, lines[3] + 4 + m.Word(lines[3] + 2) - 1) << "nothing more";

    // Nothing in the program prints: the display file is the screen as given.
    EXPECT_EQ(Span_Of(m, m.d_file(), m.vars()), Display_File_Bytes(screen));
}

TEST_F(ShowProgram, MachineCodeInstallsTheSetAndLeavesTheDisplayFileAlone) {
    // The target area is filled with 0xA5 first, so the comparison with map can only pass if the
    // routine really wrote all 512 bytes.
    std::fill(m.bytes.begin() + 0x2000, m.bytes.begin() + 0x2200, 0xA5);
    const Bytes display = Span_Of(m, m.d_file(), m.vars());
    const test::UsrRun run = test::Run_Usr(m, 16514);
    ASSERT_TRUE(run.returned) << "the routine did not return";
    EXPECT_EQ(Span_Of(m, 0x2000, 0x2200), map);
    EXPECT_EQ(run.i, 0x20u);
    EXPECT_EQ(run.writes_outside_set, 0);
    EXPECT_EQ(Span_Of(m, m.d_file(), m.vars()), display);
    EXPECT_TRUE(run.stack_balanced);
    EXPECT_EQ(run.changed_kept, std::vector<std::string>{}) << "registers the ROM relies on";
}

TEST_F(ShowProgram, IsRecognisedAndGivesBackItsSetAndScreen) {
    std::array<std::uint8_t, kMapSize> set{};
    ScreenCodes codes{};
    ASSERT_TRUE(Is_Show_Program(file));
    ASSERT_TRUE(Read_Show_Program(file, set, codes).ok());
    EXPECT_TRUE(std::ranges::equal(set, map));
    EXPECT_EQ(codes, screen);

    // Codes the screen cannot show went in as spaces; a map longer than 512 bytes as its first 512.
    ScreenCodes odd = screen;
    odd[5] = 0x76;
    odd[6] = 0xC3;
    Bytes longer = map;
    // The 40 extra bytes must be dropped; the set read back still equals the first 512.
    longer.insert(longer.end(), 40, 0xEE);
    Bytes other;
    ASSERT_TRUE(Show_Program_Bytes(longer, odd, other).ok());
    ASSERT_TRUE(Read_Show_Program(other, set, codes).ok());
    EXPECT_TRUE(std::ranges::equal(set, map));
    // Code 0 is the space, so the two unshowable codes are expected back as 0.
    odd[5] = odd[6] = 0;
    EXPECT_EQ(codes, odd);
}

TEST_F(ShowProgram, OtherFilesAreNotTakenForOne) {
    // Each case made this way differs from a good file in one byte only.
    auto changed = [this](std::size_t at, std::uint8_t value) {
        Bytes bytes = file;
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"the loader template", test::Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN")},
        {"empty", {}},
        {"one byte short", Bytes(file.begin(), file.end() - 1)},
        {"one byte more",
         [this] {
             Bytes bytes = file;
             bytes.push_back(0);
             return bytes;
         }()},
        {"STOP for PAUSE", changed(kShowDisplayOffset - 27 - 17 + 4, 0xE3)}, // line 3's keyword
        {"a code the screen cannot show", changed(kShowDisplayOffset + 2, 0x40)},
        {"a row end moved", changed(kShowDisplayOffset + 33, 0x00)},
        {"a system variable", changed(0x4022 - 0x4009, 3)},
    };
    // Each case must fail both the check and the read. The read must also leave the sentinels 0x42
    // and 0x26 in place, showing that a failed read writes nothing to its outputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Is_Show_Program(c.bytes));
        std::array<std::uint8_t, kMapSize> set{};
        set[0] = 0x42;
        ScreenCodes codes{};
        codes[0] = 0x26;
        EXPECT_FALSE(Read_Show_Program(c.bytes, set, codes).ok());
        EXPECT_EQ(set[0], 0x42);
        EXPECT_EQ(codes[0], 0x26);
    }
}

// One byte short of 512: refused, the error names the count found, and out keeps its old contents.
TEST(ShowProgramBytes, RefusesAShortMap) {
    Bytes out = {1, 2, 3};
    const Status status = Show_Program_Bytes(Bytes(511, 0), ScreenCodes{}, out);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("511"), std::string::npos) << status.error();
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
}

} // namespace
} // namespace tavrin
