/*
 * Writes the ZX81 display file for a screen's codes as assembler or C source, alone or after the
 * set's own source. Display_File_Bytes supplies the bytes. Rows prints them as one line for the
 * opening 76h and then one line per screen row, and Source wraps that in a describing comment and
 * the label. Screen_Source checks the label before writing. Set_And_Screen_Source builds both
 * texts and then refuses labels that differ only in case before joining them.
 */
#include "formats/screen_source.h"

#include "formats/display_file.h"
#include "formats/source.h"

#include <algorithm>
#include <cctype>

namespace tavrin {
namespace {

const char* What(SourceLanguage language) {
    return language == SourceLanguage::Asm ? "assembler source" : "C source";
}

// Appends prefix and then two uppercase hex digits, so 0x7A with "$" gives "$7A".
void Append_Hex(std::string& text, const char* prefix, std::uint8_t byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    text += prefix;
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
}

// The display file's bytes, a line for its first 76h and a line a row: asm "\tDEFB $76,..." with
// "; row n", C "    0x76, ..." with "/* row n */".
std::string Rows(SourceLanguage language, const Bytes& file) {
    const bool assembler = language == SourceLanguage::Asm;
    std::string text;
    std::size_t at = 0;
    // Line -1 prints the single leading byte. Each of the 24 rows then prints 33 bytes: 32 codes
    // plus the row's closing 76h. That makes at reach 1 + 24 * 33 = 793, so file must hold at
    // least that many bytes.
    for (int line = -1; line < kScreenRows; ++line) {
        const std::size_t count = line < 0 ? 1 : kScreenColumns + 1;
        text += assembler ? "\tDEFB " : "   ";
        for (std::size_t k = 0; k < count; ++k, ++at) {
            if (assembler) {
                Append_Hex(text, k > 0 ? ",$" : "$", file[at]);
            } else {
                // Every C entry, the last one included, keeps a trailing comma, which a C array
                // initialiser allows.
                Append_Hex(text, " 0x", file[at]);
                text += ',';
            }
        }
        if (line >= 0)
            text += (assembler ? " ; row " : " /* row ") + std::to_string(line) +
                    (assembler ? "" : " */");
        text += '\n';
    }
    return text;
}

constexpr const char* kAbout = "ZX81 display file: 76h, then 24 rows of 32 screen codes each "
                               "followed by 76h (793 bytes)";

std::string Source(SourceLanguage language, const ScreenCodes& codes, std::string_view label) {
    const Bytes file = Display_File_Bytes(codes);
    std::string text;
    if (language == SourceLanguage::Asm) {
        text = std::string("; ") + kAbout + ".\n";
        text += label;
        text += ":\n";
        return text + Rows(language, file);
    }
    text = std::string("/* ") + kAbout + ". */\n";
    // As for the set: extern "C" gives the const array the external linkage it has in C.
    text += "#ifdef __cplusplus\nextern \"C\"\n#endif\n";
    text += "const unsigned char ";
    text += label;
    // The array size comes from the display file's length, for example "[793]".
    text += "[" + std::to_string(file.size()) + "] = {\n";
    return text + Rows(language, file) + "};\n";
}

} // namespace

Status Screen_Source(SourceLanguage language, const ScreenCodes& codes, std::string_view label,
                     std::string& out) {
    if (std::string reason = Label_Fault(label); !reason.empty())
        return Status::Failure(std::string("Cannot make the ") + What(language) + ": " + reason);
    out = Source(language, codes, label);
    return Status::Ok();
}

// Each label must pass Check_Label first. The two are then compared without regard to case, so
// "Screen" and "SCREEN" are refused as a pair.
Status Check_Labels(std::string_view set_label, std::string_view screen_label) {
    for (std::string_view label : {set_label, screen_label})
        if (Status check = Check_Label(label); !check)
            return check;
    // Both are plain ASCII names by now.
    if (std::ranges::equal(set_label, screen_label, [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        }))
        return Status::Failure("Cannot use the labels: the set and the screen cannot both be "
                               "labelled \"" +
                               std::string(screen_label) + "\"");
    return Status::Ok();
}

Status Set_And_Screen_Source(SourceLanguage language, std::span<const std::uint8_t> map,
                             std::string_view map_label, const ScreenCodes& codes,
                             std::string_view screen_label, std::string& out) {
    std::string set;
    // The set's source is made first, and its failure is returned before the screen's. The labels
    // are compared only after both texts succeed, so a fault in either label alone is reported
    // with its own message.
    const Status made = language == SourceLanguage::Asm ? Asm_Text(map, map_label, set)
                                                        : C_Text(map, map_label, set);
    if (!made)
        return made;
    std::string screen;
    if (Status source = Screen_Source(language, codes, screen_label, screen); !source)
        return source;
    if (Status labels = Check_Labels(map_label, screen_label); !labels)
        return labels;
    // A blank line separates the set's source from the screen's.
    out = set + "\n" + screen;
    return Status::Ok();
}

} // namespace tavrin
