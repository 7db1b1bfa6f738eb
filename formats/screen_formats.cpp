/*
 * Ties each way of exporting the ZX81 screen to a row of facts about it and to the writer that
 * makes its bytes. A format is looked up by its command-line word or by a file name's extension.
 * Screen_Export_Bytes then switches on the format, calling the display file, show program, tape,
 * source or PNG writer. Save_Screen_Export builds the whole result in memory and calls Write_File
 * only if that succeeded, so a failing format writes nothing.
 */
#include "formats/screen_formats.h"

#include "formats/display_file.h"
#include "formats/formats.h"
#include "formats/map_bytes.h"
#include "formats/show_program.h"
#include "formats/tape.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tavrin {
namespace {

// The rows follow the enum's order. Screen_Format_Of_File_Name depends on every ScreenFormat
// having a row here, because it dereferences its find without checking for the end.
constexpr std::array<ScreenFormatInfo, 6> kFormats = {{
    {ScreenFormat::DisplayFile, "d81", ".d81", "ZX81 display file (*.d81)", false, false, false,
     false},
    {ScreenFormat::Program, "show", ".p", "ZX81 program file (*.p)", true, false, false, false},
    {ScreenFormat::Wav, "wav", ".wav", "ZX81 tape sound (*.wav)", true, false, false, true},
    {ScreenFormat::Asm, "asm", ".asm", "Assembler source (*.asm)", true, true, false, false},
    {ScreenFormat::C, "c", ".c", "C source (*.c)", true, true, false, false},
    {ScreenFormat::Png, "png", ".png", "PNG picture (*.png)", true, false, true, false},
}};

// Produces source for the display file alone or, when options.set_label is set, for the set under
// that label followed by the screen. The text's characters become out's bytes only on success.
Status Source(SourceLanguage language, std::span<const std::uint8_t> map, const ScreenCodes& codes,
              const ScreenExportOptions& options, Bytes& out) {
    std::string text;
    const Status made = options.set_label ? Set_And_Screen_Source(language, map, *options.set_label,
                                                                  codes, options.label, text)
                                          : Screen_Source(language, codes, options.label, text);
    if (!made)
        return made;
    out.assign(text.begin(), text.end());
    return Status::Ok();
}

// The tape name is settled first, from options.tape_name or from output's file name, with SCREEN
// as the fallback. The map's length is then checked, so a short map fails with a tape-specific
// message before the show program is built. That program is then turned into sound.
Status Wav(std::span<const std::uint8_t> map, const ScreenCodes& codes,
           const ScreenExportOptions& options, const std::filesystem::path& output, Bytes& out) {
    std::vector<std::uint8_t> name;
    if (Status named = Tape_Name_For(options.tape_name, output, kDefaultScreenTapeName, name);
        !named)
        return named;
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the tape recording: " + reason);
    Bytes program;
    if (Status made = Show_Program_Bytes(map, codes, program); !made)
        return made;
    return Wav_Bytes(program, name, out);
}

} // namespace

std::span<const ScreenFormatInfo> Screen_Export_Formats() {
    return kFormats;
}

const ScreenFormatInfo* Find_Screen_Format(std::string_view name) {
    // Compares each row's name exactly, so the word's case matters here.
    const auto found = std::ranges::find(kFormats, name, &ScreenFormatInfo::name);
    return found == kFormats.end() ? nullptr : &*found;
}

const ScreenFormatInfo* Screen_Format_Of_File_Name(const std::filesystem::path& name) {
    constexpr std::pair<std::string_view, ScreenFormat> kExtensions[] = {
        {".d81", ScreenFormat::DisplayFile},
        {".p", ScreenFormat::Program},
        {".wav", ScreenFormat::Wav},
        {".asm", ScreenFormat::Asm},
        {".s", ScreenFormat::Asm},
        {".z80", ScreenFormat::Asm},
        {".c", ScreenFormat::C},
        {".h", ScreenFormat::C},
        {".png", ScreenFormat::Png},
    };
    // Lowering the extension lets ".PNG" match ".png". Several extensions share one format: ".s"
    // and ".z80" both mean Asm, and ".h" means C.
    const std::string extension = Lower_Extension(name);
    for (const auto& [known, format] : kExtensions)
        if (extension == known)
            return &*std::ranges::find(kFormats, format, &ScreenFormatInfo::format);
    return nullptr;
}

Status Screen_Export_Bytes(ScreenFormat format, std::span<const std::uint8_t> map,
                           const ScreenCodes& codes, const ScreenExportOptions& options,
                           const std::filesystem::path& output, Bytes& out) {
    // Every case returns. The final failure is reached only for a value outside the enumerators,
    // such as one cast from an integer.
    switch (format) {
    case ScreenFormat::DisplayFile:
        out = Display_File_Bytes(codes);
        return Status::Ok();
    case ScreenFormat::Program:
        return Show_Program_Bytes(map, codes, out);
    case ScreenFormat::Wav:
        return Wav(map, codes, options, output, out);
    case ScreenFormat::Asm:
        return Source(SourceLanguage::Asm, map, codes, options, out);
    case ScreenFormat::C:
        return Source(SourceLanguage::C, map, codes, options, out);
    case ScreenFormat::Png:
        // Only the scale option is used; Screen_Png_Bytes refuses a scale it cannot write.
        return Screen_Png_Bytes(map, codes, options.scale, out);
    }
    return Status::Failure("Cannot export the screen: unknown format");
}

Status Save_Screen_Export(ScreenFormat format, std::span<const std::uint8_t> map,
                          const ScreenCodes& codes, const ScreenExportOptions& options,
                          const std::filesystem::path& path, const Write_Options& write_options) {
    Bytes bytes;
    // path doubles as the output whose file name can supply the tape name.
    if (Status made = Screen_Export_Bytes(format, map, codes, options, path, bytes); !made)
        return made;
    return Write_File(path, bytes, write_options);
}

} // namespace tavrin
