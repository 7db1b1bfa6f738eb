#pragma once

#include "formats/png_picture.h"
#include "formats/screen_source.h"
#include "formats/source.h"
#include "model/fileio.h"
#include "model/status.h"
#include "model/zx81_screen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrin {

// What the ZX81 screen can be exported as; each is made from the screen and the set it shows in.
enum class ScreenFormat {
    DisplayFile, // the screen file itself (Display_File_Bytes)
    Program,     // the show program (Show_Program_Bytes)
    Wav,         // the show program's tape recording
    Asm,         // assembler source of the display file
    C,           // C source of the display file
    Png,         // the picture, as the screen window's "Save picture" writes it
};

struct ScreenFormatInfo {
    ScreenFormat format;
    std::string_view name;      // the command line's word: "show"
    std::string_view extension; // given to a file name without one: ".p"
    std::string_view filter;    // for a file dialog: "ZX81 program file (*.p)"
    bool takes_map;             // drawn in the set, or written beside it (asm, c)
    bool takes_label;           // asm, c: the symbol of the display file
    bool takes_scale;           // png: pixels a ZX81 pixel
    bool takes_name;            // wav: the program name on tape
};

// Every format, in the order a user is offered them, the screen file first.
std::span<const ScreenFormatInfo> Screen_Export_Formats();
// nullptr for a name that is no format's.
const ScreenFormatInfo* Find_Screen_Format(std::string_view name);
// The format a file name's extension says (".d81", ".p", ".wav", ".asm", ".s", ".z80", ".c",
// ".h", ".png", in any case); nullptr for any other.
const ScreenFormatInfo* Screen_Format_Of_File_Name(const std::filesystem::path& name);

inline constexpr std::string_view kDefaultScreenTapeName = "SCREEN";

struct ScreenExportOptions {
    std::string label{kDefaultScreenLabel};
    // asm, c: the set too, under this label, before the display file in the same source.
    std::optional<std::string> set_label;
    int scale = kDefaultPngScale;
    std::optional<std::string> tape_name; // nullopt: from the output file's name, else SCREEN
};

// The bytes of format for the screen codes shown in map (bytes 0..511), each format taking only
// the options it uses; output is the file they are meant for, whose name names the program on
// tape when options.tape_name is nullopt. Fails, leaving out as it was, with the reason.
Status Screen_Export_Bytes(ScreenFormat format, std::span<const std::uint8_t> map,
                           const ScreenCodes& codes, const ScreenExportOptions& options,
                           const std::filesystem::path& output, Bytes& out);

// Screen_Export_Bytes for path, written to path (used as given) through Write_File.
Status Save_Screen_Export(ScreenFormat format, std::span<const std::uint8_t> map,
                          const ScreenCodes& codes, const ScreenExportOptions& options,
                          const std::filesystem::path& path,
                          const Write_Options& write_options = {});

} // namespace tavrin
