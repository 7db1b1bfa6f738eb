#pragma once

#include "model/charmap.h"
#include "model/fileio.h"
#include "model/status.h"
#include "model/zx81_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrin {

// The ZX81 program file (.P) that shows a screen in a set. Once loaded on a ZX81 with 16K RAM and
// RAM at 8K-16K it runs by itself: it installs the set at 2000h-21FFh, sets I to 20h, and shows
// the screen, which it carries as its display file, until a key is pressed; then it ends with
// report 0 as a BASIC program does. Rows 22 and 23 are the ZX81's lower screen: they show until
// the key, and the report is printed there.
//
//   line 1  REM <install routine at 16514> <the set, 512 bytes>
//   line 2  RAND USR 16514      (auto-run: NXTLIN points here once LOAD ends)
//   line 3  PAUSE 40000         (until a key: 32768 and more never times out)
//   line 4  POKE 16437,255
//
// then the display file holding the screen, and the empty variables area.

// File offsets: the set, and the display file (its first 76h).
inline constexpr std::size_t kShowSetOffset = 137;     // address 4092h
inline constexpr std::size_t kShowDisplayOffset = 712; // address 42D1h, D_FILE
inline constexpr std::size_t kShowProgramSize = 1506;  // up to E_LINE

// The program file for map bytes 0..511 and codes (a code the screen cannot show is written as a
// space). Fails, leaving out as it was, for a map shorter than 512 bytes.
Status Show_Program_Bytes(std::span<const std::uint8_t> map, const ScreenCodes& codes, Bytes& out);

// Whether bytes are exactly a program file that Show_Program_Bytes makes.
bool Is_Show_Program(std::span<const std::uint8_t> bytes);

// The set and the screen of such a program file; fails, leaving map and codes as they were, for
// bytes that are not one.
Status Read_Show_Program(std::span<const std::uint8_t> bytes,
                         std::array<std::uint8_t, kMapSize>& map, ScreenCodes& codes);

} // namespace tavrin
