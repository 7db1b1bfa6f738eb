// Assembler and C source of the set and of the screen's display file, proved by pasmo, z80asm
// and the system's C and C++ compilers turning them back into their bytes.
#include "formats/source.h"

#include "formats/display_file.h"
#include "formats/screen_source.h"
#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::Read_Bytes;
using test::Run_Program;
using test::TempDir;
using Map = std::vector<std::uint8_t>;

// One map under test and the words SCOPED_TRACE shows for it when a check fails.
struct Fixture {
    const char* what;
    Map map;
};

// The ROM set, random maps, and a map longer than 512 bytes (only its first 512 count).
std::vector<Fixture> Maps() {
    // Read_Bytes throws if the DATAS file cannot be read, so a missing set ends the test instead
    // of passing an empty map.
    return {{"ROM set", Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr")},
            {"random map, seed 1", test::Random_Bytes(512, 1)},
            {"random map, seed 2", test::Random_Bytes(512, 2)},
            {"random 600 bytes", test::Random_Bytes(600, 3)}};
}

// The map must hold at least 512 bytes; for the 600-byte fixture this drops bytes 512 to 599,
// which is what the generated source must leave out.
Map First_512(const Map& map) {
    return Map(map.begin(), map.begin() + 512);
}

void Write_Text(const fs::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // ASSERT_TRUE returns only from this helper, so after a failed write the test is marked failed
    // but the caller still runs the tool.
    ASSERT_TRUE(out.good()) << path;
}

// ---- assembler ----

struct Assembler {
    const char* name;
    fs::path exe;
    // The lambdas in kAssemblers capture nothing, so they convert to this plain function pointer.
    std::vector<std::string> (*args)(const fs::path& source, const fs::path& binary);
};

// pasmo takes the source and then the binary as plain arguments, while z80asm wants the binary
// after -o and the source last.
const Assembler kAssemblers[] = {
    {"pasmo", PASMO_EXE,
     [](const fs::path& source, const fs::path& binary) {
         return std::vector<std::string>{source.string(), binary.string()};
     }},
    {"z80asm", Z80ASM_EXE,
     [](const fs::path& source, const fs::path& binary) {
         return std::vector<std::string>{"-o", binary.string(), source.string()};
     }},
};

// Assembles source with one assembler in dir; the binary, or a failure with what it said.
Map Assemble(const Assembler& assembler, const TempDir& dir, const std::string& source) {
    const fs::path source_path = dir / "set.asm";
    const fs::path binary_path = dir / "set.bin";
    // Every call reuses the same two names in dir, so the old binary is removed first; otherwise a
    // tool that writes nothing would leave the last run's bytes to be read as this run's.
    fs::remove(binary_path);
    Write_Text(source_path, source);
    const test::ProgramRun run =
        Run_Program(assembler.exe, assembler.args(source_path, binary_path));
    // EXPECT rather than ASSERT, so the loops over other maps and assemblers go on after a
    // failure, with the tool's output shown.
    EXPECT_EQ(run.status, 0) << assembler.name << " said:\n" << run.out << run.err;
    // An empty map makes the caller's comparison fail too, also when the tool returns 0 without
    // writing a binary.
    if (run.status != 0 || !fs::exists(binary_path))
        return {};
    return Read_Bytes(binary_path);
}

// Four maps, two labels and two assemblers make 16 runs, each compared with the map's first 512
// bytes.
TEST(AsmText, AssemblesToTheMapWithBothAssemblers) {
    TempDir dir;
    for (const Fixture& fixture : Maps()) {
        for (const std::string& label : {std::string(kDefaultLabel), std::string("font_2")}) {
            std::string text;
            ASSERT_TRUE(Asm_Text(fixture.map, label, text).ok());
            for (const Assembler& assembler : kAssemblers) {
                SCOPED_TRACE(std::string(fixture.what) + ", label " + label + ", " +
                             assembler.name);
                EXPECT_EQ(Assemble(assembler, dir, text), First_512(fixture.map));
            }
        }
    }
}

TEST(AsmText, TheLabelMarksTheFirstMapByte) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 4);
    // "_font9" is accepted although "_Font" is refused below: an underscore followed by a
    // lower-case letter is allowed.
    for (const std::string& label : {std::string(kDefaultLabel), std::string("_font9")}) {
        std::string text;
        ASSERT_TRUE(Asm_Text(map, label, text).ok());
        // One byte before the set, then a word holding the label's address: 0001h.
        const std::string program = "\tDEFB $AA\n" + text + "\tDEFW " + label + "\n";
        // 515 bytes are expected: AA, the 512 map bytes, then 0001h little-endian as 01 00. This
        // holds only if the text emits nothing before the map and its label sits on the map's
        // first byte.
        Map expected = {0xAA};
        expected.insert(expected.end(), map.begin(), map.end());
        expected.insert(expected.end(), {0x01, 0x00});
        for (const Assembler& assembler : kAssemblers) {
            SCOPED_TRACE(label + ", " + assembler.name);
            EXPECT_EQ(Assemble(assembler, dir, program), expected);
        }
    }
}

TEST(AsmText, IsALabelThenOneDefbLineACharacterNamingIt) {
    const Map map = Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
    std::string text;
    ASSERT_TRUE(Asm_Text(map, "glyphs", text).ok());
    const std::vector<std::string> lines = test::Lines(text);
    ASSERT_EQ(lines.size(), 2u + 64u);
    EXPECT_EQ(lines[0].rfind(";", 0), 0u) << "a comment first: " << lines[0];
    EXPECT_EQ(lines[1], "glyphs:");
    // Code 12's name is a non-ASCII character, and codes 11 and 23 carry a quote and a star, all
    // of which must appear in the comment unchanged.
    const std::pair<int, std::string> examples[] = {
        {0, "\tDEFB $00,$00,$00,$00,$00,$00,$00,$00 ; 0 space"},
        {11, "\tDEFB $00,$24,$24,$00,$00,$00,$00,$00 ; 11 \""},
        {12, "\tDEFB $00,$1C,$22,$78,$20,$20,$7E,$00 ; 12 £"},
        {23, "\tDEFB $00,$00,$14,$08,$3E,$08,$14,$00 ; 23 *"},
        {38, "\tDEFB $00,$3C,$42,$42,$7E,$42,$42,$00 ; 38 A"},
    };
    for (const auto& [code, line] : examples)
        EXPECT_EQ(lines[2 + static_cast<std::size_t>(code)], line);
    // Each name comes from ZX81_Char_Name, so the comments follow that table for all 64 codes.
    for (int c = 0; c < 64; ++c) {
        const std::string& line = lines[2 + static_cast<std::size_t>(c)];
        EXPECT_TRUE(
            line.ends_with(" ; " + std::to_string(c) + " " + std::string(ZX81_Char_Name(c))))
            << line;
    }
}

// ---- C ----

struct Compiler {
    const char* what;
    fs::path exe;
    const char* standard;
    const char* suffix;
    // A template in which Replace_All fills in LABEL and SIZE; the suffix makes the compiler treat
    // both files as C or as C++.
    const char* main_source;
};

// The exit status is 0 only when all SIZE bytes reach standard output, which is how
// Compile_And_Run reads the array back.
constexpr const char* kCMain = "#include <stdio.h>\n"
                               "extern const unsigned char LABEL[SIZE];\n"
                               "int main(void) {\n"
                               "    return fwrite(LABEL, 1, SIZE, stdout) == SIZE ? 0 : 1;\n"
                               "}\n";
// extern "C" gives the declaration C language linkage, and because a const at namespace scope has
// internal linkage in C++, the generated source must declare the array extern for this to link.
constexpr const char* kCxxMain = "#include <cstdio>\n"
                                 "extern \"C\" const unsigned char LABEL[SIZE];\n"
                                 "int main() {\n"
                                 "    return std::fwrite(LABEL, 1, SIZE, stdout) == SIZE ? 0 : 1;\n"
                                 "}\n";

// The oldest and newest standard of each language; with -Werror below, a warning in either unit
// fails the build.
const Compiler kCompilers[] = {
    {"C99", C_COMPILER, "-std=c99", ".c", kCMain},
    {"C23", C_COMPILER, "-std=c2x", ".c", kCMain},
    {"C++98", CXX_COMPILER, "-std=c++98", ".cpp", kCxxMain},
    {"C++20", CXX_COMPILER, "-std=c++20", ".cpp", kCxxMain},
};

std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    // Moving past the replacement means text produced by `to` is never searched again.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Compiles the source and a main of its own (another translation unit, so the array must have
// external linkage under its label) into a program that writes the array of size bytes; what it
// wrote.
Map Compile_And_Run(const Compiler& compiler, const TempDir& dir, const std::string& source,
                    const std::string& label, std::size_t size = 512) {
    const fs::path set_path = dir / (std::string("set") + compiler.suffix);
    const fs::path main_path = dir / (std::string("main") + compiler.suffix);
    const fs::path program = dir / "print_set";
    // The same program name serves every call, so it is removed first; a failed link cannot leave
    // the last program to run.
    fs::remove(program);
    Write_Text(set_path, source);
    // With label "glyphs" and size 793, the C declaration becomes extern const unsigned char
    // glyphs[793];.
    Write_Text(main_path, Replace_All(Replace_All(compiler.main_source, "LABEL", label), "SIZE",
                                      std::to_string(size)));
    // Both units go into one program, so the build succeeds only if the label names an array the
    // other unit can reach.
    const test::ProgramRun build =
        Run_Program(compiler.exe, {compiler.standard, "-pedantic", "-Wall", "-Wextra", "-Werror",
                                   "-o", program.string(), set_path.string(), main_path.string()});
    EXPECT_EQ(build.status, 0) << compiler.what << " said:\n" << build.out << build.err;
    if (build.status != 0)
        return {};
    const test::ProgramRun run = Run_Program(program, {});
    EXPECT_EQ(run.status, 0) << run.err;
    // The output file is read in binary, so bytes such as 0x00 or 0x0A come back unchanged.
    return Map(run.out.begin(), run.out.end());
}

TEST(CText, CompilesAsCAndCxxToTheMap) {
    TempDir dir;
    const std::vector<Fixture> maps = Maps();
    for (const Compiler& compiler : kCompilers) {
        // Only the ROM set and the 600-byte map are used: 4 compilers, 2 maps and 2 labels make 16
        // builds.
        for (const Fixture& fixture : {maps[0], maps[3]}) {
            for (const std::string& label : {std::string(kDefaultLabel), std::string("Font_2")}) {
                SCOPED_TRACE(std::string(compiler.what) + ", " + fixture.what + ", label " + label);
                std::string text;
                ASSERT_TRUE(C_Text(fixture.map, label, text).ok());
                EXPECT_EQ(Compile_And_Run(compiler, dir, text, label), First_512(fixture.map));
            }
        }
    }
}

TEST(CText, DeclaresTheArrayAndNamesEachCharacterInAComment) {
    const Map map = Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
    std::string text;
    ASSERT_TRUE(C_Text(map, "glyphs", text).ok());
    EXPECT_NE(text.find("const unsigned char glyphs[512] = {\n"), std::string::npos) << text;
    const std::vector<std::string> lines = test::Lines(text);
    const std::string examples[] = {
        "    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, /* 0 space */",
        "    0x00, 0x24, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00, /* 11 \" */",
        "    0x00, 0x00, 0x14, 0x08, 0x3E, 0x08, 0x14, 0x00, /* 23 * */",
        "    0x00, 0x00, 0x02, 0x04, 0x08, 0x10, 0x20, 0x00, /* 24 / */",
        "    0x00, 0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00, /* 38 A */",
    };
    for (const std::string& line : examples)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Lines yields no empty line after a final newline, so "};" must be the last thing in the
    // text.
    EXPECT_EQ(lines.back(), "};");
}

// ---- labels ----

TEST(Labels, AcceptedLabelsWorkInEveryTool) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 5);
    // Case matters to C but not to the assemblers' reserved words; "ffh" is no number to them.
    for (const std::string label : {"x", "_x", "x1", "Int", "ffh", "LDIR_table", "char_set"}) {
        SCOPED_TRACE(label);
        // Each label must pass Check_Label and then build with both assemblers, with C99 and with
        // C++20. The random map is exactly 512 bytes, so it is compared whole.
        ASSERT_TRUE(Check_Label(label).ok()) << Check_Label(label).error();
        std::string asm_text, c_text;
        ASSERT_TRUE(Asm_Text(map, label, asm_text).ok());
        ASSERT_TRUE(C_Text(map, label, c_text).ok());
        for (const Assembler& assembler : kAssemblers)
            EXPECT_EQ(Assemble(assembler, dir, asm_text), map) << assembler.name;
        for (const Compiler& compiler : {kCompilers[0], kCompilers[3]})
            EXPECT_EQ(Compile_And_Run(compiler, dir, c_text, label), map) << compiler.what;
    }
}

TEST(Labels, RefusedLabelsMakeNoSource) {
    const Map map = test::Random_Bytes(512, 6);
    // The refused names are grouped by the reason the trailing comments give.
    const char* refused[] = {
        "",      "1x",   "my-label", "my label", "caf\xC3\xA9", "x$",  "x.y",  // not plain names
        "ld",    "HL",   "Defb",     "nz",       "equ",         "org", "high", // assemblers
        "int",   "char", "class",    "bool",     "restrict",                   // C and C++ keywords
        "_Bool", "__x",  "a__b",     "_Font",                                  // kept for compilers
        "linux", "unix", "main"};
    for (const char* label : refused) {
        SCOPED_TRACE(std::string("label \"") + label + "\"");
        const Status check = Check_Label(label);
        EXPECT_FALSE(check.ok());
        // For the empty label find always succeeds, so there only the failure itself is checked.
        EXPECT_NE(check.error().find(label), std::string::npos) << check.error();
        std::string asm_text = "before", c_text = "before";
        const Status asm_status = Asm_Text(map, label, asm_text);
        const Status c_status = C_Text(map, label, c_text);
        EXPECT_FALSE(asm_status.ok());
        EXPECT_FALSE(c_status.ok());
        // Neither output string changes when the label is refused.
        EXPECT_EQ(asm_text, "before");
        EXPECT_EQ(c_text, "before");
    }
}

TEST(Labels, AShortMapMakesNoSource) {
    std::string text = "before";
    // 511 bytes is one short of a set, and the error must give that count; the empty map below is
    // refused by C_Text, and neither call touches text.
    const Status asm_status = Asm_Text(Map(511, 0), kDefaultLabel, text);
    EXPECT_FALSE(asm_status.ok());
    EXPECT_NE(asm_status.error().find("511"), std::string::npos) << asm_status.error();
    EXPECT_FALSE(C_Text(Map(), kDefaultLabel, text).ok());
    EXPECT_EQ(text, "before");
}

// ---- the screen's display file, alone and with the set ----

struct Screen {
    const char* what;
    // One screen under test and the name shown for it when a check fails.
    ScreenCodes codes;
};

// Random screens, and one holding codes the screen cannot show (written as spaces).
std::vector<Screen> Screens() {
    std::vector<Screen> screens;
    for (std::uint32_t seed : {21u, 22u})
        screens.push_back({"random screen", test::Random_Screen(seed)});
    // Unlike Random_Screen, which clears bit 6 of each byte, these bytes are copied unmasked, so
    // codes with bit 6 set can appear.
    const Map raw = test::Random_Bytes(kScreenCells, 23);
    Screen odd{"every code", {}};
    // raw holds kScreenCells bytes, exactly one for each cell of codes.
    std::ranges::copy(raw, odd.codes.begin());
    screens.push_back(odd);
    return screens;
}

Map Display_Of(const ScreenCodes& codes) {
    // Display_File_Bytes gives the bytes each generated display-file source must rebuild.
    return Display_File_Bytes(codes);
}

TEST(ScreenSource, AssemblesToTheDisplayFileWithBothAssemblers) {
    TempDir dir;
    for (const Screen& screen : Screens()) {
        for (const std::string& label : {std::string(kDefaultScreenLabel), std::string("title")}) {
            std::string text;
            ASSERT_TRUE(Screen_Source(SourceLanguage::Asm, screen.codes, label, text).ok());
            for (const Assembler& assembler : kAssemblers) {
                SCOPED_TRACE(std::string(screen.what) + ", label " + label + ", " + assembler.name);
                const Map bytes = Assemble(assembler, dir, text);
                // 793 bytes: a leading 76h, then 24 rows of 32 codes, each row followed by 76h: 1
                // + 24 × 33.
                EXPECT_EQ(bytes.size(), 793u);
                EXPECT_EQ(bytes, Display_Of(screen.codes));
            }
        }
    }
}

TEST(ScreenSource, WithTheSetBothLabelsMarkTheirBytes) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 24);
    const ScreenCodes codes = Screens()[0].codes;
    std::string text;
    ASSERT_TRUE(Set_And_Screen_Source(SourceLanguage::Asm, map, "font", codes, "title", text).ok());
    // The set from 0000h, the display file from 0200h, then a word holding each label.
    const std::string program = text + "\tDEFW font\n\tDEFW title\n";
    Map expected = map;
    const Map display = Display_Of(codes);
    expected.insert(expected.end(), display.begin(), display.end());
    // The two words, little-endian: font at 0000h as 00 00, title at 0200h as 00 02; 512 + 793 + 4
    // = 1309 bytes in all.
    expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x02});
    for (const Assembler& assembler : kAssemblers) {
        SCOPED_TRACE(assembler.name);
        EXPECT_EQ(Assemble(assembler, dir, program), expected);
    }
}

TEST(ScreenSource, CompilesAsCAndCxxToTheDisplayFile) {
    TempDir dir;
    const std::vector<Screen> screens = Screens();
    const Map map = test::Random_Bytes(512, 25);
    // C23 is left out here. The main names the arrays "dfile" and "charset" literally, so these
    // checks also pin kDefaultScreenLabel and kDefaultLabel to those spellings.
    for (const Compiler& compiler : {kCompilers[0], kCompilers[2], kCompilers[3]}) {
        SCOPED_TRACE(compiler.what);
        for (const Screen& screen : {screens[0], screens[2]}) {
            SCOPED_TRACE(screen.what);
            std::string text;
            ASSERT_TRUE(
                Screen_Source(SourceLanguage::C, screen.codes, kDefaultScreenLabel, text).ok());
            EXPECT_EQ(Compile_And_Run(compiler, dir, text, "dfile", 793), Display_Of(screen.codes));
        }
        // One source for both: each array under its label.
        std::string both;
        ASSERT_TRUE(Set_And_Screen_Source(SourceLanguage::C, map, kDefaultLabel, screens[1].codes,
                                          kDefaultScreenLabel, both)
                        .ok());
        // The combined source is built twice, each time with a main that declares only one of its
        // two arrays; the set uses the default size of 512.
        EXPECT_EQ(Compile_And_Run(compiler, dir, both, "charset"), map);
        EXPECT_EQ(Compile_And_Run(compiler, dir, both, "dfile", 793), Display_Of(screens[1].codes));
    }
}

TEST(ScreenSource, IsALabelThenALineARow) {
    ScreenCodes codes{};
    const Map hello = {0x2D, 0x2A, 0x31, 0x31, 0x34}; // HELLO
    // The word starts at row 2, column 1, cell 2 × 32 + 1 = 65, and the last cell, 23 × 32 + 31 =
    // 767, holds BFh.
    std::ranges::copy(hello, codes.begin() + 2 * 32 + 1);
    codes[23 * 32 + 31] = 0xBF;
    std::string asm_text, c_text;
    ASSERT_TRUE(Screen_Source(SourceLanguage::Asm, codes, "title", asm_text).ok());
    ASSERT_TRUE(Screen_Source(SourceLanguage::C, codes, "title", c_text).ok());

    const std::vector<std::string> lines = test::Lines(asm_text);
    ASSERT_EQ(lines.size(), 3u + 24u);
    EXPECT_EQ(lines[0].rfind(";", 0), 0u) << "a comment first: " << lines[0];
    EXPECT_EQ(lines[1], "title:");
    EXPECT_EQ(lines[2], "\tDEFB $76");
    const std::string blank = std::string("\tDEFB ") + [] {
        std::string row;
        for (int k = 0; k < 32; ++k)
            row += "$00,";
        return row;
    }() + "$76";
    EXPECT_EQ(lines[3], blank + " ; row 0");
    EXPECT_TRUE(lines[5].starts_with("\tDEFB $00,$2D,$2A,$31,$31,$34,$00,")) << lines[5];
    EXPECT_TRUE(lines[5].ends_with("$00,$76 ; row 2")) << lines[5];
    EXPECT_TRUE(lines[26].ends_with("$BF,$76 ; row 23")) << lines[26];

    // In C the leading 0x76 sits alone on the array's first line, and the last row, its comment
    // and "};" end the text.
    EXPECT_NE(c_text.find("const unsigned char title[793] = {\n    0x76,\n"), std::string::npos)
        << c_text;
    EXPECT_NE(c_text.find(" 0xBF, 0x76, /* row 23 */\n};\n"), std::string::npos) << c_text;
}

TEST(ScreenSource, RefusesBadLabelsAndAShortMap) {
    const ScreenCodes codes{};
    const Map map = test::Random_Bytes(512, 26);
    for (SourceLanguage language : {SourceLanguage::Asm, SourceLanguage::C}) {
        // Each bad label is tried as the screen's label alone, as the screen's label beside the
        // set, and as the set's label.
        for (const char* label : {"", "1x", "ld", "int", "__x", "main"}) {
            SCOPED_TRACE(std::string("label \"") + label + "\"");
            std::string text = "before";
            EXPECT_FALSE(Screen_Source(language, codes, label, text).ok());
            EXPECT_FALSE(Set_And_Screen_Source(language, map, "font", codes, label, text).ok());
            EXPECT_FALSE(Set_And_Screen_Source(language, map, label, codes, "title", text).ok());
            EXPECT_EQ(text, "before");
        }
        std::string text = "before";
        // Labels that differ only in case are refused together, and the error quotes the screen's
        // label.
        const Status same = Set_And_Screen_Source(language, map, "Title", codes, "title", text);
        EXPECT_FALSE(same.ok());
        EXPECT_NE(same.error().find("\"title\""), std::string::npos) << same.error();
        const Status shorter =
            Set_And_Screen_Source(language, Map(511, 0), "font", codes, "title", text);
        EXPECT_FALSE(shorter.ok());
        EXPECT_NE(shorter.error().find("511"), std::string::npos) << shorter.error();
        EXPECT_EQ(text, "before");
    }
}

} // namespace
} // namespace tavrin
