/*
 * Turns a character map into the bytes of one export format and can write them to a file. kFormats
 * lists each format with the options it takes, and the lookups by name or file extension return
 * pointers into that table. Export_Bytes dispatches on the format; the text formats build a string
 * that Text_Bytes copies into bytes, and WAV goes through Wav_Export. Save_Export makes the bytes
 * first and writes only when that succeeds.
 */
#include "formats/formats.h"

#include "formats/loader.h"
#include "formats/map_bytes.h"
#include "formats/tape.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

// The order here is the order Export_Formats offers. The four flags are takes_label, takes_scale,
// takes_name and takes_template; only WAV sets the last two.
constexpr std::array<FormatInfo, 5> kFormats = {{
    {ExportFormat::Asm, "asm", ".asm", "Assembler source (*.asm)", true, false, false, false},
    {ExportFormat::C, "c", ".c", "C source (*.c)", true, false, false, false},
    {ExportFormat::Png, "png", ".png", "PNG picture (*.png)", false, true, false, false},
    {ExportFormat::Bin, "bin", ".bin", "Raw character map (*.bin)", false, false, false, false},
    {ExportFormat::Wav, "wav", ".wav", "ZX81 tape sound (*.wav)", false, false, true, true},
}};

Bytes Text_Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The tape name and the map are checked before the template is read, so a bad name or a short map
// fails without touching the template file. The template is read afresh at each call, and out is
// passed on only to Wav_Bytes.
Status Wav_Export(std::span<const std::uint8_t> map, const ExportOptions& options,
                  const std::filesystem::path& output, Bytes& out) {
    std::vector<std::uint8_t> name;
    if (Status named = Tape_Name_For(options.tape_name, output, kDefaultTapeName, name); !named)
        return named;
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the tape recording: " + reason);
    Bytes tmpl;
    if (Status read = Read_Loader_Template(options.template_path, tmpl, options.template_read);
        !read)
        return read;
    Bytes program;
    if (Status made = Loader_Bytes(tmpl, map, program); !made)
        return made;
    return Wav_Bytes(program, name, out);
}

} // namespace

std::span<const FormatInfo> Export_Formats() {
    return kFormats;
}

// The name must match exactly and with the same case: "asm" is found, "ASM" gives nullptr.
const FormatInfo* Find_Format(std::string_view name) {
    const auto found = std::ranges::find(kFormats, name, &FormatInfo::name);
    return found == kFormats.end() ? nullptr : &*found;
}

std::string Lower_Extension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    // The cast to unsigned char keeps std::tolower defined for bytes above 127 in non-ASCII file
    // names.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

const FormatInfo* Format_Of_File_Name(const std::filesystem::path& name) {
    constexpr std::pair<std::string_view, ExportFormat> kExtensions[] = {
        {".asm", ExportFormat::Asm}, {".s", ExportFormat::Asm},   {".z80", ExportFormat::Asm},
        {".c", ExportFormat::C},     {".h", ExportFormat::C},     {".png", ExportFormat::Png},
        {".bin", ExportFormat::Bin}, {".wav", ExportFormat::Wav},
    };
    // Several extensions map to one format, for example ".s" and ".z80" both to Asm.
    const std::string extension = Lower_Extension(name);
    for (const auto& [known, format] : kExtensions)
        if (extension == known)
            return &*std::ranges::find(kFormats, format, &FormatInfo::format);
    return nullptr;
}

Status Bin_Bytes(std::span<const std::uint8_t> map, Bytes& out) {
    // This check must come before the assign, because map.begin() + kMapSize would run past a
    // shorter map. A longer map is cut to its first kMapSize bytes.
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the raw map: " + reason);
    out.assign(map.begin(), map.begin() + kMapSize);
    return Status::Ok();
}

Status Export_Bytes(ExportFormat format, std::span<const std::uint8_t> map,
                    const ExportOptions& options, const std::filesystem::path& output, Bytes& out) {
    std::string text;
    switch (format) {
    case ExportFormat::Asm:
        // Text is made into a local string and copied into out only on success, so out is left as
        // it was when Asm_Text or C_Text fails.
        if (Status made = Asm_Text(map, options.label, text); !made)
            return made;
        out = Text_Bytes(text);
        return Status::Ok();
    case ExportFormat::C:
        if (Status made = C_Text(map, options.label, text); !made)
            return made;
        out = Text_Bytes(text);
        return Status::Ok();
    case ExportFormat::Png:
        return Png_Bytes(map, options.scale, out);
    case ExportFormat::Bin:
        return Bin_Bytes(map, out);
    case ExportFormat::Wav:
        return Wav_Export(map, options, output, out);
    }
    // Every enumerator returns inside the switch, so this is reached only by a value cast outside
    // the enum.
    return Status::Failure("Cannot export: unknown format");
}

Status Save_Export(ExportFormat format, std::span<const std::uint8_t> map,
                   const ExportOptions& options, const std::filesystem::path& path,
                   const Write_Options& write_options) {
    Bytes bytes;
    // The same path both names the tape program and receives the file, so a WAV saved as
    // "demo.wav" is named from "demo" unless tape_name is set.
    if (Status made = Export_Bytes(format, map, options, path, bytes); !made)
        return made;
    return Write_File(path, bytes, write_options);
}

} // namespace tavrin
