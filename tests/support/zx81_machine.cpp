/*
 * Loads a ZX81 program file into a 64K Memory and inspects it in the ways the tests need.
 * Line_Starts walks the BASIC lines by their length fields, Number_At and Zx_Float read a number's
 * digits and its stored value, and Run_Usr runs machine code on a z80ex CPU. The CPU reaches
 * memory only through the callbacks here. Each callback is handed a Machine that ties it to the
 * caller's Memory, so every write the routine makes lands in that Memory and is still there after
 * the run. Failures are reported through gtest's non-fatal checks, so each helper still returns a
 * value and the test goes on.
 */
#include "tests/support/zx81_machine.h"

#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tavrin::test {
namespace {

constexpr std::uint8_t kNewline = 0x76;

// Z80 wiring: memory reads and writes go to a Memory, writes outside the character table are
// counted; ports and interrupts are idle.
struct Machine {
    Memory& memory;
    int writes_outside_set = 0;
};

Z80EX_BYTE Read_Memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
    return static_cast<Machine*>(machine)->memory.bytes[address];
}
// The write still happens when it is outside the table; it is only counted.
void Write_Memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto* machine = static_cast<Machine*>(data);
    if (address < 0x2000 || address > 0x21FF)
        ++machine->writes_outside_set;
    machine->memory.bytes[address] = value;
}
Z80EX_BYTE Read_Port(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
    return 0xFF;
}
void Write_Port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE Interrupt_Vector(Z80EX_CONTEXT*, void*) {
    return 0xFF;
}

} // namespace

// A file longer than 65536 - 16393 = 49143 bytes fails the check and is cut to fit, so the copy
// never runs past the array.
Memory::Memory(const std::vector<std::uint8_t>& file) {
    EXPECT_LE(kFileStart + file.size(), bytes.size());
    std::copy_n(file.begin(), std::min(file.size(), bytes.size() - kFileStart),
                bytes.begin() + kFileStart);
}

// The first byte is the exponent, biased by 128, and zero means the value 0. The top bit of the
// next byte is the sign and also stands for an implied leading 1. For example, 81h 00 00 00 00
// gives a mantissa of 80000000h, which is 2^31, scaled by 2^(129-160): the value 1.
double Zx_Float(const Memory& m, unsigned at) {
    const int exponent = m[at];
    if (exponent == 0)
        return 0;
    const std::uint32_t mantissa =
        (std::uint32_t{m[at + 1]} | 0x80) << 24 | m[at + 2] << 16 | m[at + 3] << 8 | m[at + 4];
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 32);
    return (m[at + 1] & 0x80) ? -magnitude : magnitude;
}

std::vector<unsigned> Line_Starts(const Memory& m) {
    std::vector<unsigned> starts;
    unsigned at = Memory::kProgramStart;
    // Each line has a 4-byte header whose last two bytes are a little-endian length, counting the
    // rest of the line including NEWLINE. A line at 16509 with length 5 ends at 16517, and the
    // next starts at 16518. The 100-line cap stops garbage lengths from running the walk on.
    while (at < m.d_file() && starts.size() < 100) {
        starts.push_back(at);
        const unsigned next = at + 4 + m.Word(at + 2);
        EXPECT_EQ(m[next - 1], kNewline) << "line at " << at << " does not end in NEWLINE";
        at = next;
    }
    EXPECT_EQ(at, m.d_file()) << "the lines do not end where the display file starts";
    return starts;
}

std::optional<double> Number_At(const Memory& m, unsigned at) {
    std::string digits;
    // Codes 1Ch to 25h stand for the digits 0 to 9. At most 6 are taken, so a seventh digit is
    // reported as a missing marker.
    for (; m[at] != 0x7E && digits.size() < 6; ++at) {
        if (m[at] < 0x1C || m[at] > 0x25) {
            ADD_FAILURE() << "not a digit: " << int{m[at]};
            return std::nullopt;
        }
        digits += static_cast<char>('0' + m[at] - 0x1C);
    }
    if (m[at] != 0x7E || digits.empty()) {
        ADD_FAILURE() << "no number marker after the digits " << digits;
        return std::nullopt;
    }
    const double value = Zx_Float(m, at + 1);
    if (value != std::stod(digits)) {
        ADD_FAILURE() << "the digits " << digits << " and the stored value " << value
                      << " disagree";
        return std::nullopt;
    }
    return value;
}

UsrRun Run_Usr(Memory& m, unsigned address) {
    Machine machine{m};
    const std::unique_ptr<Z80EX_CONTEXT, void (*)(Z80EX_CONTEXT*)> owner(
        z80ex_create(Read_Memory, &machine, Write_Memory, &machine, Read_Port, &machine, Write_Port,
                     &machine, Interrupt_Vector, &machine),
        z80ex_destroy);
    // The unique_ptr destroys the context on every return path, including the early one below.
    Z80EX_CONTEXT* cpu = owner.get();
    UsrRun run;
    if (!cpu) {
        ADD_FAILURE() << "no Z80";
        return run;
    }
    // The ROM's registers at a USR call: IY at the system variables, IX and the alternate set in
    // use by the display. The routine must hand them back as it found them.
    const std::pair<Z80_REG_T, Z80EX_WORD> kept[] = {
        {regIX, 0x0281},  {regIY, 0x4000},  {regAF_, 0x1234},
        {regBC_, 0x5678}, {regDE_, 0x9ABC}, {regHL_, 0xDEF0},
    };
    const char* const kept_names[] = {"IX", "IY", "AF'", "BC'", "DE'", "HL'"};
    for (const auto& [reg, value] : kept)
        z80ex_set_reg(cpu, reg, value);
    z80ex_set_reg(cpu, regI, 0x1E);
    // A return address no code of the program lives at: reaching it means the routine ended.
    constexpr Z80EX_WORD kSentinel = 0x0BAD;
    constexpr Z80EX_WORD kStack = 0x7F00;
    // The sentinel is pushed as the return address at 7EFEh. A routine ending in RET pops it,
    // which leaves SP at 7F00h, and that is what stack_balanced checks.
    m.bytes[kStack - 2] = kSentinel & 0xFF;
    m.bytes[kStack - 1] = kSentinel >> 8;
    z80ex_set_reg(cpu, regSP, kStack - 2);
    z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(address));

    // Runs one instruction at a time and never raises an interrupt. A routine still running after
    // 100000 steps is reported as not returned.
    for (int steps = 0; z80ex_get_reg(cpu, regPC) != kSentinel && steps < 100000; ++steps)
        z80ex_step(cpu);
    run.returned = z80ex_get_reg(cpu, regPC) == kSentinel;
    run.stack_balanced = z80ex_get_reg(cpu, regSP) == kStack;
    run.writes_outside_set = machine.writes_outside_set;
    for (std::size_t k = 0; k < std::size(kept); ++k)
        if (z80ex_get_reg(cpu, kept[k].first) != kept[k].second)
            run.changed_kept.push_back(kept_names[k]);
    run.i = z80ex_get_reg(cpu, regI);
    return run;
}

} // namespace tavrin::test
