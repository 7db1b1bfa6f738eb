#pragma once

#include "model/fileio.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrin {

// A ZX81 program file (.P) is the machine's memory from 4009h (VERSN) up to E_LINE: file offset k
// is address kImageStart + k. No name, header or checksum.
inline constexpr std::uint16_t kImageStart = 0x4009;
inline constexpr std::uint16_t kProgramStart = 0x407D; // 16509: the first BASIC line
// The first byte after the REM of a first line: 16514, the usual target of RAND USR.
inline constexpr std::uint16_t kUsrAddress = kProgramStart + 5; // number 2, length 2, REM 1
// RAM that the display reads character patterns from once I = 20h (a machine with 8K-16K RAM).
inline constexpr std::uint16_t kCharTable = 0x2000;

// System variables a reader of program files looks at.
inline constexpr std::uint16_t kVersnAddress = 0x4009;
inline constexpr std::uint16_t kDFileAddress = 0x400C;
inline constexpr std::uint16_t kVarsAddress = 0x4010;
inline constexpr std::uint16_t kELineAddress = 0x4014;
inline constexpr std::uint16_t kNxtlinAddress = 0x4029;

// ZX81 codes a program is made of.
inline constexpr std::uint8_t kZxNewline = 0x76;    // ends a BASIC line and a display row
inline constexpr std::uint8_t kZxNumberMark = 0x7E; // the 5-byte value of a number follows
inline constexpr std::uint8_t kZxVariablesEnd = 0x80;
inline constexpr std::uint8_t kZxSpace = 0x00;
inline constexpr std::uint8_t kZxQuote = 0x0B;
inline constexpr std::uint8_t kZxComma = 0x1A;
inline constexpr std::uint8_t kZxUsr = 0xD4;
inline constexpr std::uint8_t kZxRem = 0xEA;
inline constexpr std::uint8_t kZxPause = 0xF2;
inline constexpr std::uint8_t kZxPoke = 0xF4;
inline constexpr std::uint8_t kZxPrint = 0xF5;
inline constexpr std::uint8_t kZxRand = 0xF9;

constexpr std::uint8_t Low_Byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t High_Byte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

// The little-endian word at address in a program file's bytes; 0 when the file does not hold it.
std::uint16_t Image_Word(std::span<const std::uint8_t> file, std::uint16_t address);

// A number as BASIC stores it in a line: its digits, 7Eh, then the 5-byte floating-point value.
Bytes Zx_Number(std::uint32_t value);

// Appends a BASIC line to program (which starts at 16509): the number high byte first, the length
// of what follows low byte first (NEWLINE included), the codes, NEWLINE. Returns its address.
std::uint16_t Add_Line(Bytes& program, std::uint16_t number, std::span<const std::uint8_t> codes);

// Z80 code, called by USR, that copies the 512 bytes at from to 2000h and sets I to 20h, so that
// the display takes its character patterns from there; it returns to BASIC with RET.
Bytes Install_Set_Routine(std::uint16_t from);
inline constexpr std::size_t kInstallRoutineSize = 16;

// A whole program file: the system variables of a freshly made program (current line: the first;
// SLOW mode; BASIC goes on at nxtlin once LOAD ends), then program, the BASIC lines from 16509 on,
// then display, the display file, then the empty variables area; it ends at E_LINE.
Bytes Program_File(std::span<const std::uint8_t> program, std::span<const std::uint8_t> display,
                   std::uint16_t nxtlin);

} // namespace tavrin
