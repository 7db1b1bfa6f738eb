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
// then the display file and the variables area (the system variables and the pieces of BASIC are
// written out in formats/zx81_program.cpp, which the screen's show program shares). Every address
// is worked out from the layout; the result is checked against what the editor relies on before
// anything is written.
//
// The slot holds the ROM's own character set (read from <charset.Chr>), not zeros: the editor
// overwrites it on every export, but should the blank template itself be run, the screen keeps
// readable characters instead of going blank once I points at 2000h.

#include "formats/display_file.h"
#include "formats/zx81_program.h"
#include "model/fileio.h"

#include <algorithm>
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

using namespace tavrin; // the ZX81's addresses and codes, and the program-file builder

// Memory map: the map slot, which the editor overwrites on every export.
constexpr std::uint16_t kSlotAddress = 0x4582; // 17794
constexpr std::uint16_t kSlotSize = 512;
constexpr std::size_t kSlotOffset = kSlotAddress - kImageStart;
static_assert(kSlotOffset == 1401, "the editor patches the map in at file offset 1401");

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
            codes.push_back(kZxSpace);
        else
            Fail(std::string("no ZX81 code chosen for '") + ch + "'");
    }
    return codes;
}

Bytes Build(const Bytes& charset) {
    // The BASIC program, from 16509 on. Line 1's routine starts at 16514 (4082h), the first byte
    // after the REM token; it copies the slot to 2000h and sets I (formats/zx81_program.cpp).
    Bytes program;

    Bytes line1 = {kZxRem};
    const Bytes routine = Install_Set_Routine(kSlotAddress);
    line1.insert(line1.end(), routine.begin(), routine.end());
    const std::size_t slot_in_line = kSlotAddress - (kProgramStart + 4); // after number, length
    if (line1.size() > slot_in_line)
        Fail("the routine runs into the map slot");
    line1.resize(slot_in_line, 0); // padding up to the slot
    line1.insert(line1.end(), charset.begin(), charset.end());
    const std::uint16_t line1_at = Add_Line(program, 1, line1);

    Bytes line2 = {kZxRand, kZxUsr};
    const Bytes usr = Zx_Number(kUsrAddress);
    line2.insert(line2.end(), usr.begin(), usr.end());
    const std::uint16_t line2_at = Add_Line(program, 2, line2);

    Bytes line3 = {kZxPrint, kZxQuote};
    const Bytes message = Zx_Text("NEW CHARACTER SET AT " + std::to_string(kCharTable));
    if (message.size() > kScreenColumns)
        Fail("the message does not fit on one screen line");
    line3.insert(line3.end(), message.begin(), message.end());
    line3.push_back(kZxQuote);
    Add_Line(program, 3, line3);

    // The display file of a machine with more than 3 1/4 K, all spaces. Auto-run: once LOAD ends,
    // BASIC goes on at line 2.
    const Bytes file = Program_File(program, Display_File_Bytes(ScreenCodes{}), line2_at);

    // What the editor relies on: the slot at offset 1401, inside line 1, in a file long enough.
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
