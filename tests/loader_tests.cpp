#include "formats/loader.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::TempDir;
using test::Write_Bytes;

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
    TempDir dir;
    fs::path tmpl_path = dir / "Blank-LOADER.BIN";
    fs::path out_path = dir / "game.p";
};

TEST_F(SaveLoader, ReplacesALongerFileWithExactlyTheTemplatesLength) {
    const Bytes tmpl = Pattern(2000, 13, 5);
    Write_Bytes(tmpl_path, tmpl);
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

    fs::remove(tmpl_path);
    const Status missing = Save_Loader(kMap, out_path, tmpl_path);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find(tmpl_path.string()), std::string::npos) << missing.error();
    EXPECT_EQ(Read_Bytes(out_path), existing);
}

// ---- The template the build makes: a ZX81 program file that really installs the map. ----

constexpr std::uint16_t kFileStart = 16393; // 4009h: a .P file is memory from here on
constexpr std::uint16_t kProgramStart = 16509;
constexpr std::uint16_t kSlotAddress = 0x4582;
constexpr std::uint8_t kNewline = 0x76;

// A ZX81's 64K with a program file loaded.
struct Memory {
    std::array<std::uint8_t, 65536> bytes{};

    explicit Memory(const Bytes& file) {
        EXPECT_LE(kFileStart + file.size(), bytes.size());
        std::copy(file.begin(), file.end(), bytes.begin() + kFileStart);
    }
    std::uint8_t operator[](unsigned address) const { return bytes[address & 0xFFFF]; }
    unsigned Word(unsigned address) const { return (*this)[address] | (*this)[address + 1] << 8; }
};

// The 5-byte floating-point value BASIC stores after a number's digits.
double Zx_Float(const Memory& m, unsigned at) {
    const int exponent = m[at];
    if (exponent == 0)
        return 0;
    const std::uint32_t mantissa =
        (std::uint32_t{m[at + 1]} | 0x80) << 24 | m[at + 2] << 16 | m[at + 3] << 8 | m[at + 4];
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 32);
    return (m[at + 1] & 0x80) ? -magnitude : magnitude;
}

class BlankLoader : public ::testing::Test {
protected:
    const Bytes file = Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    const Memory m{file};

    unsigned d_file() const { return m.Word(16396); }
    unsigned vars() const { return m.Word(16400); }
    unsigned e_line() const { return m.Word(16404); }
    unsigned nxtlin() const { return m.Word(16425); }

    // Start addresses of the BASIC lines, found through their length fields.
    std::vector<unsigned> Line_Starts() const {
        std::vector<unsigned> starts;
        unsigned at = kProgramStart;
        while (at < d_file() && starts.size() < 100) {
            starts.push_back(at);
            const unsigned next = at + 4 + m.Word(at + 2);
            EXPECT_EQ(m[next - 1], kNewline) << "line at " << at << " does not end in NEWLINE";
            at = next;
        }
        EXPECT_EQ(at, d_file()) << "the lines do not end where the display file starts";
        return starts;
    }
};

TEST_F(BlankLoader, SystemVariablesDescribeTheFile) {
    ASSERT_GE(file.size(), kMinTemplateSize);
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
    EXPECT_EQ(Slice(file, kSlotOffset, kSlotOffset + kSlotSize),
              Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr"));
}

// Z80 wiring: memory reads and writes go to a Memory, writes outside the character table are
// counted; ports and interrupts are idle.
struct Machine {
    Memory memory;
    int stray_writes = 0;
};

Z80EX_BYTE Read_Memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
    return static_cast<Machine*>(machine)->memory.bytes[address];
}
void Write_Memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    if (address < 0x2000 || address > 0x21FF)
        ++machine->stray_writes;
    machine->memory.bytes[address] = value;
}
Z80EX_BYTE Read_Port(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
    return 0xFF;
}
void Write_Port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE Interrupt_Vector(Z80EX_CONTEXT*, void*) {
    return 0xFF;
}

TEST(BlankLoaderProgram, RunsAndInstallsTheExportedMap) {
    TempDir dir;
    const fs::path exported = dir / "game.p";
    ASSERT_TRUE(Save_Loader(kMap, exported, test::Datas_Dir() / "Blank-LOADER.BIN").ok());
    Machine machine{Memory(Read_Bytes(exported))};
    Memory& m = machine.memory;
    std::fill(m.bytes.begin() + 0x2000, m.bytes.begin() + 0x2200, 0xA5);

    // The line that auto-runs: RAND USR <digits> 7Eh <value>.
    const unsigned line = m.Word(16425);
    ASSERT_EQ(m[line + 4], 0xF9) << "RAND";
    ASSERT_EQ(m[line + 5], 0xD4) << "USR";
    unsigned at = line + 6;
    std::string digits;
    for (; m[at] != 0x7E && digits.size() < 6; ++at) {
        ASSERT_TRUE(m[at] >= 0x1C && m[at] <= 0x25) << "not a digit: " << int{m[at]};
        digits += static_cast<char>('0' + m[at] - 0x1C);
    }
    ASSERT_EQ(m[at], 0x7E);
    const double usr = Zx_Float(m, at + 1);
    ASSERT_EQ(usr, std::stod(digits)) << "the digits and the stored value disagree";
    ASSERT_GT(usr, kProgramStart + 4) << "USR address not inside line 1's REM";
    ASSERT_LT(usr, kSlotAddress);

    const std::unique_ptr<Z80EX_CONTEXT, void (*)(Z80EX_CONTEXT*)> owner(
        z80ex_create(Read_Memory, &machine, Write_Memory, &machine, Read_Port, &machine, Write_Port,
                     &machine, Interrupt_Vector, &machine),
        z80ex_destroy);
    Z80EX_CONTEXT* cpu = owner.get();
    ASSERT_NE(cpu, nullptr);
    // The ROM's registers at a USR call: IY at the system variables, IX and the alternate set in
    // use by the display. The routine must hand them back as it found them.
    const std::pair<Z80_REG_T, Z80EX_WORD> kept[] = {
        {regIX, 0x0281},  {regIY, 0x4000},  {regAF_, 0x1234},
        {regBC_, 0x5678}, {regDE_, 0x9ABC}, {regHL_, 0xDEF0},
    };
    for (const auto& [reg, value] : kept)
        z80ex_set_reg(cpu, reg, value);
    z80ex_set_reg(cpu, regI, 0x1E);
    // A return address no code of the program lives at: reaching it means the routine ended.
    constexpr Z80EX_WORD kSentinel = 0x0BAD;
    constexpr Z80EX_WORD kStack = 0x7F00;
    m.bytes[kStack - 2] = kSentinel & 0xFF;
    m.bytes[kStack - 1] = kSentinel >> 8;
    z80ex_set_reg(cpu, regSP, kStack - 2);
    z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(usr));

    int steps = 0;
    while (z80ex_get_reg(cpu, regPC) != kSentinel && steps < 100000) {
        z80ex_step(cpu);
        ++steps;
    }
    ASSERT_EQ(z80ex_get_reg(cpu, regPC), kSentinel) << "the routine did not return";
    EXPECT_EQ(Slice(Bytes(m.bytes.begin(), m.bytes.end()), 0x2000, 0x2200), kMap);
    EXPECT_EQ(z80ex_get_reg(cpu, regI), 0x20);
    EXPECT_EQ(machine.stray_writes, 0);
    EXPECT_EQ(z80ex_get_reg(cpu, regSP), kStack);
    for (const auto& [reg, value] : kept)
        EXPECT_EQ(z80ex_get_reg(cpu, reg), value) << "register " << int{reg} << " changed";
}

} // namespace
} // namespace tavrin
