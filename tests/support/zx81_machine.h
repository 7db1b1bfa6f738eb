#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::test {

// A ZX81's 64K with a program file loaded: file offset k at address 16393 + k.
struct Memory {
    static constexpr unsigned kFileStart = 16393;    // 4009h
    static constexpr unsigned kProgramStart = 16509; // 407Dh: the first BASIC line

    std::array<std::uint8_t, 65536> bytes{};

    explicit Memory(const std::vector<std::uint8_t>& file);
    std::uint8_t operator[](unsigned address) const { return bytes[address & 0xFFFF]; }
    unsigned Word(unsigned address) const { return (*this)[address] | (*this)[address + 1] << 8; }

    unsigned d_file() const { return Word(16396); }
    unsigned vars() const { return Word(16400); }
    unsigned e_line() const { return Word(16404); }
    unsigned nxtlin() const { return Word(16425); }
};

// The 5-byte floating-point value BASIC stores after a number's digits.
double Zx_Float(const Memory& m, unsigned at);

// Start addresses of the BASIC lines, found through their length fields from 16509 on; a line
// that does not end in NEWLINE, or lines that do not end where the display file starts, fail the
// test.
std::vector<unsigned> Line_Starts(const Memory& m);

// The number written at `at` as BASIC stores it: digits, 7Eh, then the value, which must agree
// with the digits (the test fails, and nullopt comes back, when they do not).
std::optional<double> Number_At(const Memory& m, unsigned at);

// What the machine code did when run from the address as the ROM's USR calls it.
struct UsrRun {
    bool returned = false; // reached the return address the call left on the stack
    bool stack_balanced = false;
    int writes_outside_set = 0;              // writes outside 2000h-21FFh
    std::vector<std::string> changed_kept{}; // IX, IY and the alternate set, if changed
    unsigned i = 0;                          // the I register at the end
};

// Runs the code at address on an emulated Z80 with the registers the ROM has at a USR call (IY at
// the system variables, IX and the alternate set in use by the display) and I at 1Eh, until it
// returns or 100,000 instructions have run.
UsrRun Run_Usr(Memory& m, unsigned address);

} // namespace tavrin::test
