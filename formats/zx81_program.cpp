#include "formats/zx81_program.h"

#include <bit>
#include <cassert>
#include <string>

namespace tavrin {
namespace {

constexpr int kColumns = 32;

// The memory image from kImageStart on. Each part names the address it must start at, so the
// layout below reads as the ZX81's memory map; a part out of place is a fault of this file.
class Image {
public:
    std::uint16_t Here() const { return static_cast<std::uint16_t>(kImageStart + bytes_.size()); }

    void At([[maybe_unused]] std::uint16_t address) { assert(Here() == address); }
    void Byte(std::uint16_t address, std::uint8_t value) {
        At(address);
        bytes_.push_back(value);
    }
    void Word(std::uint16_t address, std::uint16_t value) {
        At(address);
        bytes_.push_back(Low_Byte(value));
        bytes_.push_back(High_Byte(value));
    }
    void Block(std::uint16_t address, std::span<const std::uint8_t> block) {
        At(address);
        bytes_.insert(bytes_.end(), block.begin(), block.end());
    }
    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

} // namespace

std::uint16_t Image_Word(std::span<const std::uint8_t> file, std::uint16_t address) {
    const std::size_t at = static_cast<std::size_t>(address) - kImageStart;
    if (address < kImageStart || at + 1 >= file.size())
        return 0;
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

// Exponent 128 + bit count, then the mantissa shifted to the top, its top bit (always 1 once
// normalised) replaced by the sign, 0 for plus. Zero is five zero bytes.
Bytes Zx_Number(std::uint32_t value) {
    Bytes codes;
    for (char digit : std::to_string(value))
        codes.push_back(static_cast<std::uint8_t>(0x1C + (digit - '0'))); // 0-9: 1Ch-25h
    codes.push_back(kZxNumberMark);
    if (value == 0) {
        codes.insert(codes.end(), 5, 0);
        return codes;
    }
    const int bits = std::bit_width(value);
    const std::uint32_t mantissa = (value << (32 - bits)) & 0x7FFFFFFFu;
    codes.push_back(static_cast<std::uint8_t>(128 + bits));
    for (int shift = 24; shift >= 0; shift -= 8)
        codes.push_back(static_cast<std::uint8_t>(mantissa >> shift));
    return codes;
}

std::uint16_t Add_Line(Bytes& program, std::uint16_t number, std::span<const std::uint8_t> codes) {
    const auto address = static_cast<std::uint16_t>(kProgramStart + program.size());
    const auto length = static_cast<std::uint16_t>(codes.size() + 1);
    program.insert(program.end(),
                   {High_Byte(number), Low_Byte(number), Low_Byte(length), High_Byte(length)});
    program.insert(program.end(), codes.begin(), codes.end());
    program.push_back(kZxNewline);
    return address;
}

// Only AF, BC, DE and HL: IX, IY and the alternate set belong to the ROM and the display.
Bytes Install_Set_Routine(std::uint16_t from) {
    constexpr std::uint16_t kSetSize = 512;
    // clang-format off
    return {
        0x21, Low_Byte(from), High_Byte(from),             // LD HL,from   the set
        0x11, Low_Byte(kCharTable), High_Byte(kCharTable), // LD DE,2000h  the RAM character table
        0x01, Low_Byte(kSetSize), High_Byte(kSetSize),     // LD BC,0200h  512 bytes
        0xED, 0xB0,                                        // LDIR
        0x3E, High_Byte(kCharTable),                       // LD A,20h
        0xED, 0x47,                                        // LD I,A       patterns from 2000h
        0xC9,                                              // RET          back to BASIC
    };
    // clang-format on
}

Bytes Program_File(std::span<const std::uint8_t> program, std::span<const std::uint8_t> display,
                   std::uint16_t nxtlin) {
    const auto d_file = static_cast<std::uint16_t>(kProgramStart + program.size());
    const auto vars = static_cast<std::uint16_t>(d_file + display.size());
    const auto e_line = static_cast<std::uint16_t>(vars + 1); // past the 80h end marker
    const auto first_line =
        program.size() >= 2 ? static_cast<std::uint16_t>(program[0] << 8 | program[1]) : 0;

    // System variables, in memory order, as LOAD will take them over.
    Image image;
    image.Byte(0x4009, 0);                                      // VERSN
    image.Word(0x400A, first_line);                             // E_PPC: the current line
    image.Word(0x400C, d_file);                                 // D_FILE
    image.Word(0x400E, static_cast<std::uint16_t>(d_file + 1)); // DF_CC: print at top left
    image.Word(0x4010, vars);                                   // VARS
    image.Word(0x4012, 0);                                      // DEST
    image.Word(0x4014, e_line);                                 // E_LINE
    image.Word(0x4016, e_line);                                 // CH_ADD
    image.Word(0x4018, 0);                                      // X_PTR
    image.Word(0x401A, e_line);                                 // STKBOT
    image.Word(0x401C, e_line);                                 // STKEND
    image.Byte(0x401E, 0);                                      // BERG
    image.Word(0x401F, 0x405D); // MEM: the calculator's memory, MEMBOT
    image.Byte(0x4021, 0);      // unused byte
    image.Byte(0x4022, 2);      // DF_SZ: lines of the lower screen part
    image.Word(0x4023, 0);      // S_TOP
    image.Word(0x4025, 0xFFFF); // LAST_K: no key
    image.Byte(0x4027, 0xFF);   // DB_ST
    image.Byte(0x4028, 55);     // MARGIN: 50 Hz
    image.Word(0x4029, nxtlin); // NXTLIN: auto-run, LOAD goes on there
    image.Word(0x402B, 0);      // OLDPPC
    image.Byte(0x402D, 0);      // FLAGX
    image.Word(0x402E, 0);      // STRLEN
    image.Word(0x4030, 0);      // T_ADDR
    image.Word(0x4032, 0);      // SEED
    image.Word(0x4034, 0xFFFF); // FRAMES
    image.Word(0x4036, 0);      // COORDS
    image.Byte(0x4038, 0xBC);   // PR_CC
    image.Byte(0x4039, 33);     // S_POSN column 33
    image.Byte(0x403A, 24);     // and line 24: the top left corner
    image.Byte(0x403B, 0x40);   // CDFLAG: SLOW mode
    Bytes printer_buffer(kColumns, kZxSpace);
    printer_buffer.push_back(kZxNewline);
    image.Block(0x403C, printer_buffer); // PRBUFF
    image.Block(0x405D, Bytes(30, 0));   // MEMBOT
    image.Block(0x407B, Bytes(2, 0));    // spare bytes

    image.Block(kProgramStart, program);
    image.Block(d_file, display);
    image.Byte(vars, kZxVariablesEnd);
    image.At(e_line); // where the file ends
    return image.Take();
}

} // namespace tavrin
