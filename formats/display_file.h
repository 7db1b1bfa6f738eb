#pragma once

#include "model/fileio.h"
#include "model/status.h"
#include "model/zx81_screen.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tavrin {

// The screen as the ZX81 holds its display file in memory: 76h, then 24 rows of 32 codes each
// followed by 76h.
inline constexpr std::size_t kDisplayFileSize = 1 + kScreenRows * (kScreenColumns + 1); // 793

// The 793 bytes of codes' display file. A code the screen cannot show (64-127, 192-255) is written
// as a space: the ZX81's display would take 76h for a row end and run the others as Z80 code.
Bytes Display_File_Bytes(const ScreenCodes& codes);

// Where a screen read from a file was found.
enum class ScreenSource {
    DisplayFile, // a display file of its own
    RawCodes,    // 768 codes, row by row
    ProgramFile, // the display file of a ZX81 program file (.P), at its D_FILE
};

struct ScreenFile {
    ScreenCodes codes{};
    ScreenSource source = ScreenSource::DisplayFile;
    bool collapsed = false; // a display file whose rows end early, as a 1K ZX81 keeps it
    int unshown = 0;        // codes the screen cannot show, read as spaces
};

// The screen in a file's bytes, its layout told by content: a display file (rows ended early by
// 76h are padded with spaces), 768 raw codes, or the display file of a ZX81 program file, found
// through D_FILE and checked against the file's length and its other system variables. A code
// the screen cannot show (64-127 but a row's ending 76h, 192-255) is counted in unshown and read as
// a space. Bytes in none of these layouts are refused with the reason, and out stays as it was.
// what names the bytes in the message ("Cannot read <what>: ...").
Status Read_Screen(std::span<const std::uint8_t> bytes, ScreenFile& out,
                   std::string_view what = "the screen");

// Reads the file at path (at most kReadLimit bytes) as Read_Screen does; a failure names the file
// and leaves out as it was.
Status Open_Screen(const std::filesystem::path& path, ScreenFile& out,
                   const Read_Options& options = {});

// What a reader should be told about a screen read: how many codes became spaces; empty when
// nothing was replaced.
std::string Screen_Read_Note(const ScreenFile& screen);

} // namespace tavrin
