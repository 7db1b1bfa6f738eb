#include "formats/display_file.h"

#include "formats/zx81_program.h"

#include <algorithm>
#include <string>

namespace tavrin {
namespace {

struct Parsed {
    ScreenCodes codes{};
    std::size_t length = 0; // bytes the display file takes
    bool collapsed = false;
    int unshown = 0;
};

std::string Row_Name(int row) {
    return "row " + std::to_string(row);
}

// Reads a display file from the start of bytes. Returns why bytes do not start with one, or an
// empty text with out filled.
std::string Parse_Display(std::span<const std::uint8_t> bytes, Parsed& out) {
    if (bytes.empty() || bytes[0] != kZxNewline)
        return "it does not start with 76h";
    Parsed parsed;
    std::size_t at = 1;
    for (int row = 0; row < kScreenRows; ++row) {
        int column = 0;
        for (;;) {
            if (at == bytes.size())
                return Row_Name(row) + " has no 76h at its end";
            const std::uint8_t code = bytes[at++];
            if (code == kZxNewline)
                break;
            if (column == kScreenColumns)
                return Row_Name(row) + " holds more than " + std::to_string(kScreenColumns) +
                       " codes";
            if (Is_Screen_Code(code))
                parsed.codes[static_cast<std::size_t>(row * kScreenColumns + column)] = code;
            else
                ++parsed.unshown; // stays a space
            ++column;
        }
        parsed.collapsed |= column < kScreenColumns;
    }
    parsed.length = at;
    out = parsed;
    return {};
}

std::string Hex(unsigned value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0000h";
    for (int k = 3; k >= 0; --k, value >>= 4)
        text[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
    return text;
}

// System variables, no BASIC, a collapsed display file (25 bytes) and the variables' end marker.
constexpr std::size_t kSystemVariablesSize = kProgramStart - kImageStart; // 116
constexpr std::size_t kSmallestProgramFile = kSystemVariablesSize + 1 + kScreenRows + 1;

// A ZX81 program file starts with VERSN 0, and LOAD reads it up to its E_LINE: that much at least
// must be there. A longer file is read as LOAD reads it, up to E_LINE.
bool Claims_Program_File(std::span<const std::uint8_t> bytes) {
    const std::uint16_t e_line = Image_Word(bytes, kELineAddress);
    return bytes.size() >= kSmallestProgramFile && bytes[kVersnAddress - kImageStart] == 0 &&
           e_line >= kImageStart + kSmallestProgramFile &&
           static_cast<std::size_t>(e_line - kImageStart) <= bytes.size();
}

// The display file of a program file that Claims_Program_File: the ZX81 keeps the program, the
// display file and the variables in this order, each ending where the next starts, and the
// variables end with 80h just before E_LINE.
std::string Program_Display(std::span<const std::uint8_t> bytes, Parsed& out) {
    const unsigned d_file = Image_Word(bytes, kDFileAddress);
    const unsigned vars = Image_Word(bytes, kVarsAddress);
    const unsigned e_line = Image_Word(bytes, kELineAddress);
    if (d_file < kProgramStart || d_file >= vars || vars >= e_line)
        return "its D_FILE (" + Hex(d_file) + "), VARS (" + Hex(vars) + ") and E_LINE (" +
               Hex(e_line) + ") are not in the ZX81's order: program, display file, variables";
    if (bytes[e_line - kImageStart - 1] != kZxVariablesEnd)
        return "its variables do not end with 80h just before E_LINE (" + Hex(e_line) + ")";
    const auto display = bytes.subspan(d_file - kImageStart, vars - d_file);
    Parsed parsed;
    if (std::string fault = Parse_Display(display, parsed); !fault.empty())
        return "its display file at D_FILE (" + Hex(d_file) + ") is no display file: " + fault;
    if (parsed.length != display.size())
        return "its display file at D_FILE (" + Hex(d_file) + ") ends at " +
               Hex(static_cast<unsigned>(d_file + parsed.length)) +
               ", not where its variables start (VARS, " + Hex(vars) + ")";
    out = parsed;
    return {};
}

ScreenFile Screen_Of(const Parsed& parsed, ScreenSource source) {
    return {parsed.codes, source, parsed.collapsed, parsed.unshown};
}

// Why bytes hold no screen, or an empty text with out filled. A layout is taken only when the
// whole file fits it; when none does, the reason given is that of the layout the file looked
// most like.
std::string Decode(std::span<const std::uint8_t> bytes, ScreenFile& out) {
    if (bytes.empty())
        return "the file is empty";
    Parsed parsed;
    std::string program_fault;
    if (Claims_Program_File(bytes)) {
        program_fault = Program_Display(bytes, parsed);
        if (program_fault.empty()) {
            out = Screen_Of(parsed, ScreenSource::ProgramFile);
            return {};
        }
    }
    std::string display_fault;
    if (bytes[0] == kZxNewline) {
        display_fault = Parse_Display(bytes, parsed);
        if (display_fault.empty() && parsed.length != bytes.size())
            display_fault = "it goes on for " + std::to_string(bytes.size() - parsed.length) +
                            " bytes after its last row";
        if (display_fault.empty()) {
            out = Screen_Of(parsed, ScreenSource::DisplayFile);
            return {};
        }
    }
    if (bytes.size() == kScreenCells) {
        ScreenFile raw;
        raw.source = ScreenSource::RawCodes;
        for (std::size_t cell = 0; cell < bytes.size(); ++cell) {
            if (Is_Screen_Code(bytes[cell]))
                raw.codes[cell] = bytes[cell];
            else
                ++raw.unshown;
        }
        out = raw;
        return {};
    }
    if (!program_fault.empty())
        return "it reads as a ZX81 program file, but " + program_fault;
    if (!display_fault.empty())
        return "it starts as a ZX81 display file, but " + display_fault;
    return "its " + std::to_string(bytes.size()) +
           " bytes are no ZX81 screen: neither a display file (76h, then 24 rows of up to 32 "
           "codes each ended by 76h), nor 768 screen codes, nor a ZX81 program file (.P)";
}

} // namespace

Bytes Display_File_Bytes(const ScreenCodes& codes) {
    Bytes bytes;
    bytes.reserve(kDisplayFileSize);
    bytes.push_back(kZxNewline);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const std::uint8_t code =
                codes[static_cast<std::size_t>(row * kScreenColumns + column)];
            bytes.push_back(Is_Screen_Code(code) ? code : kZxSpace);
        }
        bytes.push_back(kZxNewline);
    }
    return bytes;
}

Status Read_Screen(std::span<const std::uint8_t> bytes, ScreenFile& out, std::string_view what) {
    if (std::string fault = Decode(bytes, out); !fault.empty())
        return Status::Failure("Cannot read " + std::string(what) + ": " + fault);
    return Status::Ok();
}

Status Open_Screen(const std::filesystem::path& path, ScreenFile& out,
                   const Read_Options& options) {
    Bytes bytes;
    if (Status read = Read_File(path, bytes, kWholeFile, options); !read)
        return read;
    if (std::string fault = Decode(bytes, out); !fault.empty())
        return Status::Failure(File_Error("read", path, fault));
    return Status::Ok();
}

std::string Screen_Read_Note(const ScreenFile& screen) {
    if (screen.unshown == 0)
        return {};
    const bool one = screen.unshown == 1;
    return std::to_string(screen.unshown) + (one ? " code" : " codes") +
           " the screen cannot show (64 to 127, 192 to 255) " + (one ? "is" : "are") +
           " shown as " + (one ? "a space" : "spaces");
}

} // namespace tavrin
