// Assembler and C sources read back: the bytes in order, whatever the notation, with comments,
// labels and other data around them; the wrong count of bytes is said with the count found.
#include "formats/source_reader.h"

#include "formats/source.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tavrin {
namespace {

// Views the string's characters as bytes without copying them, so text must outlive the span. Here
// each span is used within the same loop step as its string.
std::span<const std::uint8_t> As_Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Formats one byte with a printf format. Sixteen characters hold every form used here, such as
// "#0x3c" or "0377".
std::string Hex(std::uint8_t b, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, b);
    return text;
}

using Notation = std::function<std::string(std::uint8_t)>;

// head, then a line "<directive> b,b,...,b" for every 8 bytes, then tail.
std::string Lines_Of(const Bytes& bytes, const std::string& directive, const Notation& notation,
                     const std::string& head = "", const std::string& tail = "") {
    // For example, 10 bytes with " DB " give two lines, one of 8 items and one of 2, with commas
    // only between items.
    std::string text = head;
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        text += directive;
        for (std::size_t k = at; k < std::min(at + 8, bytes.size()); ++k)
            text += (k == at ? "" : ",") + notation(bytes[k]);
        text += "\n";
    }
    return text + tail;
}

// A C array: head, then 8 items a line, each followed by a comma, then "};".
std::string C_Array(const Bytes& bytes, const std::string& head, const Notation& notation) {
    // Unlike Lines_Of, every item gets a trailing comma, so with 512 bytes all 64 lines end in
    // ",\n" before the closing "};".
    std::string text = head + "\n";
    for (std::size_t at = 0; at < bytes.size(); ++at)
        text += notation(bytes[at]) + (at % 8 == 7 ? ",\n" : ", ");
    return text + "};\n";
}

// Copies the half-open range [from, to).
Bytes Part(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Every case must read back exactly the map (seed 61). other is a 768-byte block (seed 62) that
// comes before the set in one case and must be passed over.
TEST(ReadByteSource, ReadsEveryNotationAndShape) {
    const Bytes map = test::Random_Bytes(512, 61);
    const Bytes other = test::Random_Bytes(768, 62);
    std::string asm_text, c_text;
    ASSERT_TRUE(Asm_Text(map, "font", asm_text).ok());
    ASSERT_TRUE(C_Text(map, "font", c_text).ok());
    const Notation dollar = [](std::uint8_t b) { return Hex(b, "$%02X"); };
    const Notation c_hex = [](std::uint8_t b) { return Hex(b, "0x%02x"); };
    const Notation binary = [](std::uint8_t b) { return "%" + std::bitset<8>(b).to_string(); };

    // One label a character: 64 blocks of 8 that add up to the set.
    std::string per_char;
    // Labels char0 to char63, each followed by one DB line of 8 bytes: 64 × 8 = 512.
    for (int c = 0; c < 64; ++c)
        per_char +=
            Lines_Of(Part(map, 8 * c, 8 * c + 8), "char" + std::to_string(c) + ": DB ", dollar);
    // C with nested braces: [64][8].
    std::string nested = "unsigned char font[64][8] = {\n";
    // 64 inner braces of 8 items each, which the reader must flatten in order.
    for (int c = 0; c < 64; ++c) {
        nested += "  {";
        for (int r = 0; r < 8; ++r)
            nested += (r ? ", " : "") + c_hex(map[static_cast<std::size_t>(8 * c + r)]);
        nested += "},\n";
    }
    nested += "};\n";

    // The cases vary the notation, the directive's case and the indentation. In the decimal case,
    // bytes above 127 are written negative, for example 200 as -56, and must come back as 200. In
    // the labels case, the DEFB lines inside the block comment and the DEFW after the data must
    // not add bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"our assembler source", asm_text},
        {"our C source", c_text},
        {"DEFB $3C", Lines_Of(map, "\tDEFB ", dollar)},
        {"db 0x3C", Lines_Of(map, "  db ", c_hex)},
        {"DB 3Ch", Lines_Of(map, " DB ", [](std::uint8_t b) { return Hex(b, "0%02Xh"); })},
        {".byte &3C", Lines_Of(map, " .byte ", [](std::uint8_t b) { return Hex(b, "&%02X"); })},
        {".db #0x3c (sdcc)",
         Lines_Of(map, "\t.db ", [](std::uint8_t b) { return Hex(b, "#0x%02x"); })},
        {"DEFB %00111100", Lines_Of(map, " DEFB ", binary)},
        {"defb 0b00111100",
         Lines_Of(map, " defb ",
                  [](std::uint8_t b) { return "0b" + std::bitset<8>(b).to_string(); })},
        {"DEFB 00111100b",
         Lines_Of(map, " DEFB ",
                  [](std::uint8_t b) { return std::bitset<8>(b).to_string() + "b"; })},
        {"decimal, negative above 127",
         Lines_Of(map, " BYTE ",
                  [](std::uint8_t b) { return std::to_string(b > 127 ? b - 256 : b); })},
        {"labels, comments of every kind, other statements",
         Lines_Of(map, "\tDEFB ", dollar,
                  "; a set\n\tORG 8192\n/* DEFB 1,2,3\n   DEFB 4 */\nfont ; no colon\n",
                  "// the end\n\tDEFW 1234\n")},
        {"a 768-byte block, then the set",
         Lines_Of(other, " DB ", dollar, "spectrum:\n") + Lines_Of(map, " DB ", dollar, "zx81:\n")},
        {"one label a character", per_char},
        {"C: nested braces", nested},
        {"C: octal, a string and a macro before",
         "#define N 512 \\\n  /* continued */\nconst char a[] = \"text, {1}\";\n" +
             C_Array(map, "static const unsigned char x[N] = {",
                     [](std::uint8_t b) { return Hex(b, "0%o"); })},
        {"C: a small array first, suffixes",
         "int sizes[3] = {1, 2, 3};\n" + C_Array(map, "const uint8_t font[] PROGMEM = {",
                                                 [](std::uint8_t b) { return Hex(b, "0x%02XU"); })},
    };
    // Each text must be taken for a byte source, read without error, and give out equal to the map
    // byte for byte.
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(Is_Byte_Source(As_Bytes(text))) << text.substr(0, 300);
        MapBytes out{};
        const Status status = Read_Byte_Source(As_Bytes(text), out);
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_TRUE(std::equal(out.begin(), out.end(), map.begin()));
    }
}

TEST(ReadByteSource, SaysWhyNoSetCanBeRead) {
    // 600 bytes (seed 63), so there is enough for the 511-, 512- and 600-byte blocks below.
    const Bytes map = test::Random_Bytes(600, 63);
    const Notation dollar = [](std::uint8_t b) { return Hex(b, "$%02X"); };
    std::string bad_item = Lines_Of(Part(map, 0, 512), " DEFB ", dollar);
    bad_item.replace(bad_item.find('$', 40), 3, "$3G");
    std::string too_big = Lines_Of(Part(map, 0, 512), " DEFB ", dollar);
    too_big.replace(too_big.find("\n DEFB ") + 7, 3, "300");
    // Each message is matched as a substring of the error. The three blocks add up to 8 + 511 +
    // 600 = 1119 bytes.
    const std::pair<std::string, std::string> cases[] = {
        {Lines_Of(Part(map, 0, 511), " DEFB ", dollar),
         "the source holds 511 bytes of data; a character set has exactly 512"},
        {Lines_Of(Part(map, 0, 8), " DB ", dollar, "a:\n") +
             Lines_Of(Part(map, 0, 511), " DB ", dollar, "b:\n") +
             Lines_Of(map, " DB ", dollar, "c:\n"),
         "the source holds 1119 bytes of data in 3 blocks (8, 511, 600 bytes); a character set "
         "is one block of exactly 512 bytes"},
        {"unsigned char x[] = {1, 2, 3};\n", "the source holds 3 bytes of data"},
        {bad_item, "line 2: \"$3G\" is no number that can be read as a byte"},
        {too_big, "line 2: 300 does not fit in a byte"},
        {"const unsigned char x[] = {\n 1, 2,\n",
         "the initializer that starts on line 1 never ends"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        ASSERT_TRUE(Is_Byte_Source(As_Bytes(text)));
        MapBytes out{};
        // Filling out with 4 lets the check on out[0] show that a failed read writes nothing.
        out.fill(4);
        const Status status = Read_Byte_Source(As_Bytes(text), out);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(message), std::string::npos) << status.error();
        EXPECT_EQ(out[0], 4);
    }
}

TEST(IsByteSource, NeedsByteDataInText) {
    Bytes binary = test::Random_Bytes(512, 64);
    binary[0] = 0; // a map's empty row
    // None of these must be taken for a byte source: text with no byte directive, a brace
    // initializer of names rather than numbers, data only inside comments, a DB of a string, and
    // the raw 512-byte map itself.
    const std::pair<const char*, std::string> others[] = {
        {"prose", "Hello, this is a letter.\nDB is a database.\n"},
        {"a C struct", "struct point p = { x, y };\n"},
        {"a C type called byte", "byte font[512] = { x };\n"},
        {"data only in comments", "; DEFB 1,2,3\n/* db 4 */\n// .byte 5\n"},
        {"a string table", " DB \"HELLO\",0\n"},
        {"a map", std::string(binary.begin(), binary.end())},
    };
    for (const auto& [what, text] : others)
        EXPECT_FALSE(Is_Byte_Source(As_Bytes(text))) << what;
}

} // namespace
} // namespace tavrin
