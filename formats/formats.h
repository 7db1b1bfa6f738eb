#pragma once

#include "formats/png_picture.h"
#include "formats/source.h"
#include "model/fileio.h"
#include "model/status.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrin {

// The formats the set can be exported as, beside the BASIC listing and the program file.
enum class ExportFormat { Asm, C, Png, Bin, Wav };

struct FormatInfo {
    ExportFormat format;
    std::string_view name;      // the command line's word: "asm"
    std::string_view extension; // given to a file name without one: ".asm"
    std::string_view filter;    // for a file dialog: "Assembler source (*.asm)"
    bool takes_label;           // asm, c: the symbol of the set
    bool takes_scale;           // png: pixels a map pixel
    bool takes_name;            // wav: the program name on tape
    bool takes_template;        // wav: made from the loader template
};

// Every format, in the order a user is offered them.
std::span<const FormatInfo> Export_Formats();
// nullptr for a name that is no format's.
const FormatInfo* Find_Format(std::string_view name);
// The format a file's extension names, in any case: .asm, .s and .z80 (assembler), .c and .h,
// .png, .bin, .wav; nullptr for any other name.
const FormatInfo* Format_Of_File_Name(const std::filesystem::path& name);
// The extension of name in lower case, its dot included (".asm"); empty when it has none.
std::string Lower_Extension(const std::filesystem::path& name);

struct ExportOptions {
    std::string label{kDefaultLabel};
    int scale = kDefaultPngScale;
    std::optional<std::string> tape_name; // nullopt: from the output file's name
    std::filesystem::path template_path;  // the loader template, read afresh at each export
    Read_Options template_read;           // how the template is read (the window: no waiting)
};

// The raw map: bytes 0..511, whatever the map's length. Fails for a shorter map.
Status Bin_Bytes(std::span<const std::uint8_t> map, Bytes& out);

// The bytes of format for map, each format taking only the options it uses; output is the file
// they are meant for, whose name names the program on tape when options.tape_name is nullopt
// (an empty output gives "CHARSET"). Fails, leaving out as it was, with the reason.
Status Export_Bytes(ExportFormat format, std::span<const std::uint8_t> map,
                    const ExportOptions& options, const std::filesystem::path& output, Bytes& out);

// Export_Bytes for path, written to path (used as given), which is wholly replaced or left as
// it was.
Status Save_Export(ExportFormat format, std::span<const std::uint8_t> map,
                   const ExportOptions& options, const std::filesystem::path& path,
                   const Write_Options& write_options = {});

} // namespace tavrin
