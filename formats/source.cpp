/*
 * Checks labels and writes a character map as Z80 assembler or C source. Label_Fault runs its
 * checks in a fixed order and returns the first reason. Check_Label wraps that reason in a Status,
 * and Source_Fault, which both writers share, checks the label and then the map length before any
 * text is built. Asm_Text and C_Text write one line per character code, kBytesPerChar bytes each
 * in upper-case hex, with the code and glyph name in a comment. They build the text locally and
 * move it into out only at the end, so out is unchanged on failure.
 */
#include "formats/source.h"

#include "formats/map_bytes.h"
#include "model/zx81_charset.h"

#include <algorithm>
#include <string>

namespace tavrin {
namespace {

// pasmo refuses these as names in any case (z80asm takes them all, so pasmo sets the rule).
// clang-format off
constexpr std::string_view kAssemblerWords[] = {
    // registers and flags
    "a", "b", "c", "d", "e", "h", "l", "i", "r", "af", "bc", "de", "hl", "ix", "iy", "sp", "ixh",
    "ixl", "iyh", "iyl", "nz", "z", "nc", "po", "pe", "p", "m",
    // mnemonics, with the undocumented shifts
    "adc", "add", "and", "bit", "call", "ccf", "cp", "cpd", "cpdr", "cpi", "cpir", "cpl", "daa",
    "dec", "di", "djnz", "ei", "ex", "exx", "halt", "im", "in", "inc", "ind", "indr", "ini", "inir",
    "jp", "jr", "ld", "ldd", "lddr", "ldi", "ldir", "neg", "nop", "or", "otdr", "otir", "out",
    "outd", "outi", "pop", "push", "res", "ret", "reti", "retn", "rl", "rla", "rlc", "rlca", "rld",
    "rr", "rra", "rrc", "rrca", "rrd", "rst", "sbc", "scf", "set", "sla", "sli", "sll", "sra",
    "srl", "sub", "xor",
    // directives
    "db", "defb", "defl", "defm", "defs", "defw", "ds", "dw", "else", "end", "endif", "endm",
    "endp", "equ", "exitm", "if", "incbin", "include", "irp", "local", "macro", "org", "proc",
    "public", "rept",
    // operators
    "defined", "eq", "ge", "gt", "high", "le", "low", "lt", "mod", "ne", "not", "nul", "shl",
    "shr"};

// Keywords of C (to C23) and C++ (to C++20); the "_Xxx" ones fall under the reserved-name rule.
constexpr std::string_view kCWords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "co_await", "co_return",
    "co_yield", "compl", "concept", "const", "const_cast", "consteval", "constexpr", "constinit",
    "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "restrict", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try",
    "typedef", "typeid", "typename", "typeof", "typeof_unqual", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};
// clang-format on

// Macros that gcc and clang define outside strict modes: "const unsigned char linux[512]" would
// read "const unsigned char 1[512]".
constexpr std::string_view kPredefinedMacros[] = {"i386", "linux", "unix"};

// '_' counts as a letter, so a label may start with it. Only ASCII letters count: bytes above 127
// never do.
bool Is_Letter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
}
bool Is_Digit(char ch) {
    return ch >= '0' && ch <= '9';
}
// ASCII only, so the result does not depend on the locale.
char Lower(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// std::ranges::equal also compares lengths, so "ld" does not match "ldir".
bool Same_Ignoring_Case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

} // namespace

// The order of the checks decides the message. Assembler words match in any case, so "LD" fails,
// while C keywords match only exactly, so "Int" passes that check. Example: "1abc" stops at the
// shape check before any word list is searched.
std::string Label_Fault(std::string_view label) {
    if (label.empty())
        return "a label cannot be empty";
    const std::string quoted = "\"" + std::string(label) + "\"";
    if (!Is_Letter(label.front()) ||
        !std::ranges::all_of(label, [](char ch) { return Is_Letter(ch) || Is_Digit(ch); }))
        return "the label " + quoted +
               " is not a plain name: it must start with a letter or \"_\" and hold only "
               "letters, digits and \"_\"";
    if (std::ranges::any_of(kAssemblerWords,
                            [&](std::string_view word) { return Same_Ignoring_Case(word, label); }))
        return "the label " + quoted + " is a reserved word of Z80 assemblers";
    if (std::ranges::find(kCWords, label) != std::end(kCWords))
        return "the label " + quoted + " is a keyword of C or C++";
    // Refuses "_Foo", "__x" and "a__b". Accepts "_foo" and a lone "_", since one character never
    // holds "__".
    if ((label.size() > 1 && label[0] == '_' &&
         (label[1] == '_' || (label[1] >= 'A' && label[1] <= 'Z'))) ||
        label.find("__") != std::string_view::npos)
        return "the label " + quoted +
               " is kept for compilers: C and C++ reserve names that start with \"_\" and a "
               "capital letter or hold \"__\"";
    // Matches exact case only, so "Linux" passes.
    if (std::ranges::find(kPredefinedMacros, label) != std::end(kPredefinedMacros))
        return "the label " + quoted + " is a macro that C compilers predefine";
    if (label == "main")
        return "the label \"main\" names the program's entry point in C and C++";
    return {};
}

namespace {

// Indexed by a nibble 0..15; for example 0x3C gives '3' then 'C'.
constexpr char kHex[] = "0123456789ABCDEF";

// A comment's text with "*/" and "/*" broken up, so that it can neither end the comment early
// nor open one inside it.
std::string Block_Comment_Safe(std::string_view text) {
    std::string safe;
    for (char ch : text) {
        if (!safe.empty() &&
            ((safe.back() == '*' && ch == '/') || (safe.back() == '/' && ch == '*')))
            safe += ' ';
        safe += ch;
    }
    return safe;
}

// "<code> <glyph name>", as both sources name each character.
std::string Char_Comment(int c) {
    return std::to_string(c) + " " + std::string(ZX81_Char_Name(c));
}

// The label is checked before the map, so a bad label and a short map together report the label.
// what names the output in the message.
Status Source_Fault(const char* what, std::span<const std::uint8_t> map, std::string_view label) {
    if (std::string reason = Label_Fault(label); !reason.empty())
        return Status::Failure(std::string("Cannot make the ") + what + ": " + reason);
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure(std::string("Cannot make the ") + what + ": " + reason);
    return Status::Ok();
}

} // namespace

Status Check_Label(std::string_view label) {
    if (std::string reason = Label_Fault(label); !reason.empty())
        return Status::Failure("Cannot use the label: " + reason);
    return Status::Ok();
}

// Each character's bytes sit together at kBytesPerChar × c + r, top row first. Each byte is
// written as "$" and two upper-case hex digits, for example "$3C".
Status Asm_Text(std::span<const std::uint8_t> map, std::string_view label, std::string& out) {
    if (Status fault = Source_Fault("assembler source", map, label); !fault)
        return fault;
    std::string text = "; ZX81 character set: codes 0 to 63, 8 bytes each, top row first, bit 7 "
                       "the leftmost pixel.\n";
    text += label;
    text += ":\n";
    for (int c = 0; c < kCharCount; ++c) {
        text += "\tDEFB ";
        for (int r = 0; r < kBytesPerChar; ++r) {
            const std::uint8_t b = map[static_cast<std::size_t>(kBytesPerChar * c + r)];
            if (r > 0)
                text += ',';
            text += '$';
            text += kHex[b >> 4];
            text += kHex[b & 0xF];
        }
        // An assembler comment runs to the end of the line, so a glyph name needs no breaking up
        // here.
        text += " ; " + Char_Comment(c) + "\n";
    }
    out = std::move(text);
    return Status::Ok();
}

// Every byte, the last included, is followed by a comma; C and C++ accept a trailing comma in an
// initializer.
Status C_Text(std::span<const std::uint8_t> map, std::string_view label, std::string& out) {
    if (Status fault = Source_Fault("C source", map, label); !fault)
        return fault;
    std::string text = "/* ZX81 character set: codes 0 to 63, 8 bytes each, top row first, bit 7 "
                       "the leftmost pixel. */\n";
    // A const object at namespace scope is local to its file in C++: extern "C" gives it the
    // external linkage, and the plain symbol name, that it has in C.
    text += "#ifdef __cplusplus\nextern \"C\"\n#endif\n";
    text += "const unsigned char ";
    text += label;
    // The array's size comes from kMapSize, the same length that Source_Fault required of the map.
    text += "[" + std::to_string(kMapSize) + "] = {\n";
    for (int c = 0; c < kCharCount; ++c) {
        text += "   ";
        for (int r = 0; r < kBytesPerChar; ++r) {
            const std::uint8_t b = map[static_cast<std::size_t>(kBytesPerChar * c + r)];
            text += " 0x";
            text += kHex[b >> 4];
            text += kHex[b & 0xF];
            text += ',';
        }
        text += " /* " + Block_Comment_Safe(Char_Comment(c)) + " */\n";
    }
    text += "};\n";
    out = std::move(text);
    return Status::Ok();
}

} // namespace tavrin
