// make_loader <charset.Chr> <out.BIN>
//
// Assembles DATAS/Blank-LOADER.BIN, the ZX81 program file (.P) into which the editor's REM export
// patches the character map. A .P file is the ZX81's memory from 4009h (VERSN) up to E_LINE, so
// this program lays out that memory: the system variables, then
//
//   line 1  REM <copy routine> <zeros> <512-byte map slot at 4582h, file offset 1401>
//   line 2  RAND USR 16514          (auto-run: NXTLIN points here once LOAD ends)
//   line 3  PRINT "NEW CHARACTER SET AT 8192"
//
// then the display file and the variables area. Every address is worked out from the layout;
// the result is checked against what the editor relies on before anything is written.
//
// The slot holds the ROM's own character set (read from <charset.Chr>), not zeros: the editor
// overwrites it on every export, but should the blank template itself be run, the screen keeps
// readable characters instead of going blank once I points at 2000h.

#include "model/fileio.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Memory map.
constexpr std::uint16_t kImageStart = 0x4009;   // VERSN: file offset 0
constexpr std::uint16_t kProgramStart = 0x407D; // 16509: the first BASIC line
constexpr std::uint16_t kSlotAddress = 0x4582;  // 17794: where the editor puts the map
constexpr std::uint16_t kSlotSize = 512;
constexpr std::uint16_t kCharTable = 0x2000; // RAM the display reads patterns from once I = 20h
constexpr std::size_t kSlotOffset = kSlotAddress - kImageStart;
static_assert(kSlotOffset == 1401, "the editor patches the map in at file offset 1401");

// ZX81 codes.
constexpr std::uint8_t kNewline = 0x76;
constexpr std::uint8_t kRem = 0xEA;
constexpr std::uint8_t kRand = 0xF9;
constexpr std::uint8_t kUsr = 0xD4;
constexpr std::uint8_t kPrint = 0xF5;
constexpr std::uint8_t kQuote = 0x0B;
constexpr std::uint8_t kNumberMark = 0x7E; // the 5-byte value of a number follows
constexpr std::uint8_t kVariablesEnd = 0x80;
constexpr std::uint8_t kSpace = 0x00;

// Display file of a machine with more than 3 1/4 K: a NEWLINE, then 24 lines of 32 spaces each
// closed by a NEWLINE.
constexpr int kScreenLines = 24;
constexpr int kScreenColumns = 32;
constexpr std::size_t kDisplaySize = 1 + kScreenLines * (kScreenColumns + 1); // 793

constexpr std::uint8_t Low(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t High(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

// The routine line 1 holds; it starts at 16514 (4082h), the first byte after the REM token.
// It only uses AF, BC, DE and HL: IX, IY and the alternate set belong to the ROM and the display.
constexpr std::uint16_t kRoutineAddress = kProgramStart + 5; // number 2, length 2, REM 1
// clang-format off
const Bytes kCopyRoutine = {
    0x21, Low(kSlotAddress), High(kSlotAddress), // LD HL,4582h  from the map slot
    0x11, Low(kCharTable), High(kCharTable),     // LD DE,2000h  to the RAM character table
    0x01, Low(kSlotSize), High(kSlotSize),       // LD BC,0200h  512 bytes
    0xED, 0xB0,                                  // LDIR
    0x3E, High(kCharTable),                      // LD A,20h
    0xED, 0x47,                                  // LD I,A       display patterns from 2000h
    0xC9,                                        // RET          back to BASIC
};
// clang-format on

void Fail(const std::string& reason) {
    throw std::runtime_error(reason);
}

// ZX81 character codes of a text made of capitals, digits and spaces.
Bytes Zx_Text(std::string_view text) {
    Bytes codes;
    for (char ch : text) {
        if (ch >= 'A' && ch <= 'Z')
            codes.push_back(static_cast<std::uint8_t>(0x26 + (ch - 'A')));
        else if (ch >= '0' && ch <= '9')
            codes.push_back(static_cast<std::uint8_t>(0x1C + (ch - '0')));
        else if (ch == ' ')
            codes.push_back(kSpace);
        else
            Fail(std::string("no ZX81 code chosen for '") + ch + "'");
    }
    return codes;
}

// A number as BASIC stores it in a line: its digits, 7Eh, then the 5-byte floating-point value:
// exponent 128 + bit count, then the mantissa shifted to the top, its top bit (always 1 once
// normalised) replaced by the sign, 0 for plus.
Bytes Zx_Number(std::uint32_t value) {
    Bytes codes = Zx_Text(std::to_string(value));
    codes.push_back(kNumberMark);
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

// Appends a BASIC line: number high byte first, then the length of what follows (low byte
// first, NEWLINE included), the codes, NEWLINE. Returns the line's address.
std::uint16_t Add_Line(Bytes& program, std::uint16_t number, const Bytes& codes) {
    const auto address = static_cast<std::uint16_t>(kProgramStart + program.size());
    const auto length = static_cast<std::uint16_t>(codes.size() + 1);
    program.insert(program.end(), {High(number), Low(number), Low(length), High(length)});
    program.insert(program.end(), codes.begin(), codes.end());
    program.push_back(kNewline);
    return address;
}

// The memory image from kImageStart on, with a check that each part lands where it belongs.
class Image {
public:
    std::uint16_t Here() const { return static_cast<std::uint16_t>(kImageStart + bytes_.size()); }
    const Bytes& bytes() const { return bytes_; }

    void At(std::uint16_t address, const char* what) {
        if (Here() != address)
            Fail(std::string(what) + " would start at " + std::to_string(Here()) + ", not " +
                 std::to_string(address));
    }
    void Byte(std::uint16_t address, const char* what, std::uint8_t value) {
        At(address, what);
        bytes_.push_back(value);
    }
    void Word(std::uint16_t address, const char* what, std::uint16_t value) {
        At(address, what);
        bytes_.push_back(Low(value));
        bytes_.push_back(High(value));
    }
    void Block(std::uint16_t address, const char* what, const Bytes& block) {
        At(address, what);
        bytes_.insert(bytes_.end(), block.begin(), block.end());
    }

private:
    Bytes bytes_;
};

Bytes Build(const Bytes& charset) {
    // The BASIC program, from 16509 on.
    Bytes program;

    Bytes line1 = {kRem};
    line1.insert(line1.end(), kCopyRoutine.begin(), kCopyRoutine.end());
    const std::size_t slot_in_line = kSlotAddress - (kProgramStart + 4); // after number, length
    if (line1.size() > slot_in_line)
        Fail("the routine runs into the map slot");
    line1.resize(slot_in_line, 0); // padding up to the slot
    line1.insert(line1.end(), charset.begin(), charset.end());
    const std::uint16_t line1_at = Add_Line(program, 1, line1);

    Bytes line2 = {kRand, kUsr};
    const Bytes usr = Zx_Number(kRoutineAddress);
    line2.insert(line2.end(), usr.begin(), usr.end());
    const std::uint16_t line2_at = Add_Line(program, 2, line2);

    Bytes line3 = {kPrint, kQuote};
    const Bytes message = Zx_Text("NEW CHARACTER SET AT " + std::to_string(kCharTable));
    if (message.size() > kScreenColumns)
        Fail("the message does not fit on one screen line");
    line3.insert(line3.end(), message.begin(), message.end());
    line3.push_back(kQuote);
    Add_Line(program, 3, line3);

    Bytes display(kDisplaySize, kSpace);
    for (int line = 0; line <= kScreenLines; ++line)
        display[static_cast<std::size_t>(line) * (kScreenColumns + 1)] = kNewline;

    const auto d_file = static_cast<std::uint16_t>(kProgramStart + program.size());
    const auto vars = static_cast<std::uint16_t>(d_file + kDisplaySize);
    const auto e_line = static_cast<std::uint16_t>(vars + 1); // past the 80h end marker

    // System variables, in memory order, as LOAD will take them over.
    Image image;
    image.Byte(0x4009, "VERSN", 0);
    image.Word(0x400A, "E_PPC", 1); // the current line: the first
    image.Word(0x400C, "D_FILE", d_file);
    image.Word(0x400E, "DF_CC", static_cast<std::uint16_t>(d_file + 1)); // print at top left
    image.Word(0x4010, "VARS", vars);
    image.Word(0x4012, "DEST", 0);
    image.Word(0x4014, "E_LINE", e_line);
    image.Word(0x4016, "CH_ADD", e_line);
    image.Word(0x4018, "X_PTR", 0);
    image.Word(0x401A, "STKBOT", e_line);
    image.Word(0x401C, "STKEND", e_line);
    image.Byte(0x401E, "BERG", 0);
    image.Word(0x401F, "MEM", 0x405D); // the calculator's memory: MEMBOT
    image.Byte(0x4021, "unused byte", 0);
    image.Byte(0x4022, "DF_SZ", 2); // lines of the lower screen part
    image.Word(0x4023, "S_TOP", 0);
    image.Word(0x4025, "LAST_K", 0xFFFF); // no key
    image.Byte(0x4027, "DB_ST", 0xFF);
    image.Byte(0x4028, "MARGIN", 55);       // 50 Hz
    image.Word(0x4029, "NXTLIN", line2_at); // auto-run: LOAD goes on at line 2
    image.Word(0x402B, "OLDPPC", 0);
    image.Byte(0x402D, "FLAGX", 0);
    image.Word(0x402E, "STRLEN", 0);
    image.Word(0x4030, "T_ADDR", 0);
    image.Word(0x4032, "SEED", 0);
    image.Word(0x4034, "FRAMES", 0xFFFF);
    image.Word(0x4036, "COORDS", 0);
    image.Byte(0x4038, "PR_CC", 0xBC);
    image.Block(0x4039, "S_POSN", {33, 24}); // column 33, line 24: the top left corner
    image.Byte(0x403B, "CDFLAG", 0x40);      // SLOW mode
    Bytes printer_buffer(kScreenColumns, kSpace);
    printer_buffer.push_back(kNewline);
    image.Block(0x403C, "PRBUFF", printer_buffer);
    image.Block(0x405D, "MEMBOT", Bytes(30, 0));
    image.Block(0x407B, "spare bytes", Bytes(2, 0));

    image.Block(kProgramStart, "the program", program);
    image.Block(d_file, "the display file", display);
    image.Byte(vars, "the variables area", kVariablesEnd);
    image.At(e_line, "E_LINE, the end of the file");

    // What the editor relies on: the slot at offset 1401, inside line 1, in a file long enough.
    const Bytes& file = image.bytes();
    if (line1_at != kProgramStart || kSlotAddress + kSlotSize >= line2_at)
        Fail("the map slot is not inside line 1");
    if (file.size() < kSlotOffset + kSlotSize)
        Fail("the file is only " + std::to_string(file.size()) + " bytes long");
    if (!std::equal(charset.begin(), charset.end(), file.begin() + kSlotOffset))
        Fail("the character set is not at the map slot");
    return file;
}

Bytes Read_Charset(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot open " + path.string());
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.size() != kSlotSize)
        Fail(path.string() + " must hold exactly " + std::to_string(kSlotSize) + " bytes");
    return bytes;
}

// Written whole or not at all: a failed run leaves no half-written template behind.
void Write(const std::filesystem::path& path, const Bytes& bytes) {
    if (const tavrin::Status written = tavrin::Write_File(path, bytes); !written)
        Fail(written.error());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_loader <charset.Chr> <out.BIN>\n";
        return 1;
    }
    try {
        Write(argv[2], Build(Read_Charset(argv[1])));
    } catch (const std::exception& e) {
        std::cerr << "make_loader: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
