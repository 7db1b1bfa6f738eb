/*
 * Checks the loader program built by putting a character map into a template file. Loader_Bytes
 * copies the template and writes the map's first 512 bytes at offsets 1401 to 1912, and
 * Save_Loader reads the template from disk on each call and writes the result, leaving files as
 * they were on failure. The second half loads the built Blank-LOADER.BIN into the test Memory
 * model and checks its ZX81 system variables, BASIC lines, display file and initial slot contents.
 * It then runs the program's USR routine and checks that the routine installs the map at 0x2000.
 */
#include "formats/loader.h"

#include "tests/support/test_support.h"
#include "tests/support/zx81_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;

// Byte i is (i × step + offset) mod 256, so Pattern(512, 7, 3) starts 3, 10, 17; templates use a
// different step from the map, so a misplaced copy shows.
Bytes Pattern(std::size_t size, unsigned step, unsigned offset) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * step + offset);
    return bytes;
}

const Bytes kMap = Pattern(512, 7, 3);

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(LoaderBytes, PutsTheMapInTheSlotAndKeepsTheRest) {
    // 1913 is the smallest usable template, 1401 + 512 bytes; 2000 adds a tail that must come
    // through unchanged.
    for (std::size_t size : {std::size_t{1913}, std::size_t{2000}}) {
        SCOPED_TRACE("template of " + std::to_string(size) + " bytes");
        const Bytes tmpl = Pattern(size, 13, 5);
        Bytes out;
        ASSERT_TRUE(Loader_Bytes(tmpl, kMap, out).ok());
        ASSERT_EQ(out.size(), size);
        EXPECT_EQ(Slice(out, 0, 1401), Slice(tmpl, 0, 1401));
        EXPECT_EQ(Slice(out, 1401, 1913), kMap);
        EXPECT_EQ(Slice(out, 1913, size), Slice(tmpl, 1913, size));
    }
}

TEST(LoaderBytes, IgnoresMapBytesBeyond512) {
    const Bytes tmpl = Pattern(2000, 13, 5);
    Bytes longer = kMap;
    longer.insert(longer.end(), 100, 0xEE);
    Bytes from_longer, from_map;
    ASSERT_TRUE(Loader_Bytes(tmpl, longer, from_longer).ok());
    ASSERT_TRUE(Loader_Bytes(tmpl, kMap, from_map).ok());
    EXPECT_EQ(from_longer, from_map);
}

TEST(LoaderBytes, RefusesATemplateTooShortForTheSlot) {
    // 1912 is one byte short of the slot; in each case out keeps its old three bytes, and a
    // 511-byte map is refused the same way, leaving out empty.
    for (std::size_t size : {0, 1401, 1500, 1912}) {
        SCOPED_TRACE("template of " + std::to_string(size) + " bytes");
        const Bytes before = {1, 2, 3};
        Bytes out = before;
        const Status status = Loader_Bytes(Pattern(size, 13, 5), kMap, out);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.error().empty());
        EXPECT_EQ(out, before);
    }
    Bytes out;
    EXPECT_FALSE(Loader_Bytes(Pattern(2000, 13, 5), Bytes(511, 0), out).ok()) << "short map";
    EXPECT_TRUE(out.empty());
}

class SaveLoader : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, and both paths lie inside it.
    TempDir dir;
    fs::path tmpl_path = dir / "Blank-LOADER.BIN";
    fs::path out_path = dir / "game.p";
};

TEST_F(SaveLoader, ReplacesALongerFileWithExactlyTheTemplatesLength) {
    const Bytes tmpl = Pattern(2000, 13, 5);
    Write_Bytes(tmpl_path, tmpl);
    // The 10000-byte old file must end exactly as long as the 2000-byte template's result, with no
    // old tail.
    Write_Bytes(out_path, Bytes(10000, 0x55));
    ASSERT_TRUE(Save_Loader(kMap, out_path, tmpl_path).ok());
    Bytes expected;
    ASSERT_TRUE(Loader_Bytes(tmpl, kMap, expected).ok());
    EXPECT_EQ(Read_Bytes(out_path), expected);
}

TEST_F(SaveLoader, OneChangedRowChangesOneByteAtItsPlace) {
    Write_Bytes(tmpl_path, Pattern(1913, 13, 5));
    const int c = 41, r = 6;
    Bytes changed = kMap;
    // XOR with 0x81 flips bits 7 and 0 of row 6 of character 41, byte 8 × 41 + 6 = 334, so the
    // only differing file byte is 1401 + 334 = 1735.
    changed[8 * c + r] ^= 0x81;
    const fs::path other = dir / "other.p";
    ASSERT_TRUE(Save_Loader(kMap, out_path, tmpl_path).ok());
    ASSERT_TRUE(Save_Loader(changed, other, tmpl_path).ok());
    const Bytes a = Read_Bytes(out_path), b = Read_Bytes(other);
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            differ.push_back(i);
    EXPECT_EQ(differ, std::vector<std::size_t>{1401 + 8 * c + r});
}

TEST_F(SaveLoader, ReadsTheTemplateAfreshEveryTime) {
    Write_Bytes(tmpl_path, Pattern(1913, 13, 5));
    ASSERT_TRUE(Save_Loader(kMap, out_path, tmpl_path).ok());
    // The second template is longer and patterned differently, so output that matches it shows the
    // file was read again, not the first one reused.
    const Bytes newer = Pattern(2100, 3, 1);
    Write_Bytes(tmpl_path, newer);
    ASSERT_TRUE(Save_Loader(kMap, out_path, tmpl_path).ok());
    const Bytes out = Read_Bytes(out_path);
    ASSERT_EQ(out.size(), newer.size());
    EXPECT_EQ(Slice(out, 0, 1401), Slice(newer, 0, 1401));
    EXPECT_EQ(Slice(out, 1913, newer.size()), Slice(newer, 1913, newer.size()));
}

TEST_F(SaveLoader, BadTemplateWritesNothing) {
    const Bytes existing = Pattern(300, 1, 0);
    // Each template is too short: the error must name the template, the existing output stays as
    // it was, and a save to a new path creates no file.
    for (std::size_t size : {0, 1401, 1500}) {
        SCOPED_TRACE("template of " + std::to_string(size) + " bytes");
        Write_Bytes(tmpl_path, Pattern(size, 13, 5));
        Write_Bytes(out_path, existing);
        const Status status = Save_Loader(kMap, out_path, tmpl_path);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(tmpl_path.string()), std::string::npos) << status.error();
        EXPECT_EQ(Read_Bytes(out_path), existing);
        const fs::path fresh = dir / "fresh.p";
        EXPECT_FALSE(Save_Loader(kMap, fresh, tmpl_path).ok());
        EXPECT_FALSE(fs::exists(fresh));
    }

    // A missing template fails the same way.
    fs::remove(tmpl_path);
    const Status missing = Save_Loader(kMap, out_path, tmpl_path);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find(tmpl_path.string()), std::string::npos) << missing.error();
    EXPECT_EQ(Read_Bytes(out_path), existing);
}

// ---- The template the build makes: a ZX81 program file that really installs the map. ----

using test::Memory;
constexpr std::uint16_t kFileStart = Memory::kFileStart;
constexpr std::uint16_t kProgramStart = Memory::kProgramStart;
constexpr std::uint16_t kSlotAddress = 0x4582;
constexpr std::uint8_t kNewline = 0x76;

class BlankLoader : public ::testing::Test {
protected:
    // file is declared before m, so it is read before m is built from it.
    const Bytes file = Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    const Memory m{file};

    unsigned d_file() const { return m.d_file(); }
    unsigned vars() const { return m.vars(); }
    unsigned e_line() const { return m.e_line(); }
    unsigned nxtlin() const { return m.nxtlin(); }
    std::vector<unsigned> Line_Starts() const { return test::Line_Starts(m); }
};

TEST_F(BlankLoader, SystemVariablesDescribeTheFile) {
    ASSERT_GE(file.size(), kMinTemplateSize);
    // e_line is the address just past the loaded file, and vars, one below it, must hold 0x80, so
    // the variables area is empty.
    EXPECT_EQ(e_line(), kFileStart + file.size());
    EXPECT_EQ(vars() + 1, e_line());
    EXPECT_EQ(m[vars()], 0x80) << "variables area end marker";
    EXPECT_EQ(m.Word(16398), d_file() + 1) << "DF_CC";
    for (unsigned address : {16406u, 16410u, 16412u}) // CH_ADD, STKBOT, STKEND
        EXPECT_EQ(m.Word(address), e_line()) << "system variable at " << address;
    EXPECT_EQ(m.Word(16415), 16477u) << "MEM";
    EXPECT_EQ(m[16418], 2) << "DF_SZ";
    EXPECT_EQ(m[16476], kNewline) << "end of PRBUFF";
}

TEST_F(BlankLoader, LinesAndDisplayFileAreWhereTheSystemVariablesSay) {
    const std::vector<unsigned> starts = Line_Starts();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_NE(std::find(starts.begin(), starts.end(), nxtlin()), starts.end())
        << "NXTLIN points to no line";

    // Line 1 is a REM holding the slot, NEWLINE after it.
    EXPECT_EQ(m[kProgramStart + 4], 0xEA);
    EXPECT_GT(kSlotAddress, kProgramStart + 4u);
    EXPECT_LE(kSlotAddress + 512u, starts[1] - 1);

    // 793 = 1 + 24 × 33: a NEWLINE at every multiple of 33 from 0 to 792, 25 in all, with 32 zero
    // bytes between each pair.
    EXPECT_EQ(vars() - d_file(), 793u);
    int newlines = 0;
    for (unsigned i = 0; i < 793; ++i) {
        const bool line_end = i % 33 == 0;
        EXPECT_EQ(m[d_file() + i], line_end ? kNewline : 0x00) << "display file byte " << i;
        newlines += m[d_file() + i] == kNewline;
    }
    EXPECT_EQ(newlines, 25);
}

TEST_F(BlankLoader, SlotStartsWithTheRomCharacterSet) {
    // Before any map is put in, the slot holds the bytes of ZX_Original.Chr.
    EXPECT_EQ(Slice(file, kSlotOffset, kSlotOffset + kSlotSize),
              Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr"));
}

TEST(BlankLoaderProgram, RunsAndInstallsTheExportedMap) {
    TempDir dir;
    const fs::path exported = dir / "game.p";
    ASSERT_TRUE(Save_Loader(kMap, exported, test::Datas_Dir() / "Blank-LOADER.BIN").ok());
    Memory m(Read_Bytes(exported));
    // 0x2000 to 0x21FF is filled with 0xA5 first, so after the run only bytes the routine wrote
    // can match the map.
    std::fill(m.bytes.begin() + 0x2000, m.bytes.begin() + 0x2200, 0xA5);

    // The line that auto-runs: RAND USR <digits> 7Eh <value>.
    const unsigned line = m.nxtlin();
    // Offsets 0 to 3 of a line hold its number and length, so the statement's tokens start at
    // offset 4.
    ASSERT_EQ(m[line + 4], 0xF9) << "RAND";
    ASSERT_EQ(m[line + 5], 0xD4) << "USR";
    // The digits after USR and the number stored after them must give the same value, or the
    // routine's address is unknown.
    const std::optional<double> usr = test::Number_At(m, line + 6);
    ASSERT_TRUE(usr) << "the digits and the stored value disagree";
    ASSERT_GT(*usr, kProgramStart + 4) << "USR address not inside line 1's REM";
    ASSERT_LT(*usr, kSlotAddress);

    const test::UsrRun run = test::Run_Usr(m, static_cast<unsigned>(*usr));
    ASSERT_TRUE(run.returned) << "the routine did not return";
    EXPECT_EQ(Slice(Bytes(m.bytes.begin(), m.bytes.end()), 0x2000, 0x2200), kMap);
    EXPECT_EQ(run.i, 0x20u);
    EXPECT_EQ(run.writes_outside_set, 0);
    EXPECT_TRUE(run.stack_balanced);
    EXPECT_EQ(run.changed_kept, std::vector<std::string>{}) << "registers the ROM relies on";
}

} // namespace
} // namespace tavrin
