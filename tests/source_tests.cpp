// Assembler and C source of the set, proved by pasmo, z80asm and the system's C and C++
// compilers turning it back into the map's bytes.
#include "formats/source.h"

#include "model/zx81_charset.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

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

struct Fixture {
    const char* what;
    Map map;
};

// The ROM set, random maps, and a map longer than 512 bytes (only its first 512 count).
std::vector<Fixture> Maps() {
    return {{"ROM set", Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr")},
            {"random map, seed 1", test::Random_Bytes(512, 1)},
            {"random map, seed 2", test::Random_Bytes(512, 2)},
            {"random 600 bytes", test::Random_Bytes(600, 3)}};
}

Map First_512(const Map& map) {
    return Map(map.begin(), map.begin() + 512);
}

void Write_Text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// ---- assembler ----

struct Assembler {
    const char* name;
    fs::path exe;
    std::vector<std::string> (*args)(const fs::path& source, const fs::path& binary);
};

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
    fs::remove(binary_path);
    Write_Text(source_path, source);
    const test::ProgramRun run =
        Run_Program(assembler.exe, assembler.args(source_path, binary_path));
    EXPECT_EQ(run.status, 0) << assembler.name << " said:\n" << run.out << run.err;
    if (run.status != 0 || !fs::exists(binary_path))
        return {};
    return Read_Bytes(binary_path);
}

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
    for (const std::string& label : {std::string(kDefaultLabel), std::string("_font9")}) {
        std::string text;
        ASSERT_TRUE(Asm_Text(map, label, text).ok());
        // One byte before the set, then a word holding the label's address: 0001h.
        const std::string program = "\tDEFB $AA\n" + text + "\tDEFW " + label + "\n";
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
    const std::pair<int, std::string> examples[] = {
        {0, "\tDEFB $00,$00,$00,$00,$00,$00,$00,$00 ; 0 space"},
        {11, "\tDEFB $00,$24,$24,$00,$00,$00,$00,$00 ; 11 \""},
        {12, "\tDEFB $00,$1C,$22,$78,$20,$20,$7E,$00 ; 12 £"},
        {23, "\tDEFB $00,$00,$14,$08,$3E,$08,$14,$00 ; 23 *"},
        {38, "\tDEFB $00,$3C,$42,$42,$7E,$42,$42,$00 ; 38 A"},
    };
    for (const auto& [code, line] : examples)
        EXPECT_EQ(lines[2 + static_cast<std::size_t>(code)], line);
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
    const char* main_source;
};

constexpr const char* kCMain = "#include <stdio.h>\n"
                               "extern const unsigned char LABEL[512];\n"
                               "int main(void) {\n"
                               "    return fwrite(LABEL, 1, 512, stdout) == 512 ? 0 : 1;\n"
                               "}\n";
constexpr const char* kCxxMain = "#include <cstdio>\n"
                                 "extern \"C\" const unsigned char LABEL[512];\n"
                                 "int main() {\n"
                                 "    return std::fwrite(LABEL, 1, 512, stdout) == 512 ? 0 : 1;\n"
                                 "}\n";

const Compiler kCompilers[] = {
    {"C99", C_COMPILER, "-std=c99", ".c", kCMain},
    {"C23", C_COMPILER, "-std=c2x", ".c", kCMain},
    {"C++98", CXX_COMPILER, "-std=c++98", ".cpp", kCxxMain},
    {"C++20", CXX_COMPILER, "-std=c++20", ".cpp", kCxxMain},
};

std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Compiles the source and a main of its own (another translation unit, so the array must have
// external linkage under its label) into a program that writes the array; what it wrote.
Map Compile_And_Run(const Compiler& compiler, const TempDir& dir, const std::string& source,
                    const std::string& label) {
    const fs::path set_path = dir / (std::string("set") + compiler.suffix);
    const fs::path main_path = dir / (std::string("main") + compiler.suffix);
    const fs::path program = dir / "print_set";
    fs::remove(program);
    Write_Text(set_path, source);
    Write_Text(main_path, Replace_All(compiler.main_source, "LABEL", label));
    const test::ProgramRun build =
        Run_Program(compiler.exe, {compiler.standard, "-pedantic", "-Wall", "-Wextra", "-Werror",
                                   "-o", program.string(), set_path.string(), main_path.string()});
    EXPECT_EQ(build.status, 0) << compiler.what << " said:\n" << build.out << build.err;
    if (build.status != 0)
        return {};
    const test::ProgramRun run = Run_Program(program, {});
    EXPECT_EQ(run.status, 0) << run.err;
    return Map(run.out.begin(), run.out.end());
}

TEST(CText, CompilesAsCAndCxxToTheMap) {
    TempDir dir;
    const std::vector<Fixture> maps = Maps();
    for (const Compiler& compiler : kCompilers) {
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
    EXPECT_EQ(lines.back(), "};");
}

// ---- labels ----

TEST(Labels, AcceptedLabelsWorkInEveryTool) {
    TempDir dir;
    const Map map = test::Random_Bytes(512, 5);
    // Case matters to C but not to the assemblers' reserved words; "ffh" is no number to them.
    for (const std::string label : {"x", "_x", "x1", "Int", "ffh", "LDIR_table", "char_set"}) {
        SCOPED_TRACE(label);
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
        EXPECT_NE(check.error().find(label), std::string::npos) << check.error();
        std::string asm_text = "before", c_text = "before";
        const Status asm_status = Asm_Text(map, label, asm_text);
        const Status c_status = C_Text(map, label, c_text);
        EXPECT_FALSE(asm_status.ok());
        EXPECT_FALSE(c_status.ok());
        EXPECT_EQ(asm_text, "before");
        EXPECT_EQ(c_text, "before");
    }
}

TEST(Labels, AShortMapMakesNoSource) {
    std::string text = "before";
    const Status asm_status = Asm_Text(Map(511, 0), kDefaultLabel, text);
    EXPECT_FALSE(asm_status.ok());
    EXPECT_NE(asm_status.error().find("511"), std::string::npos) << asm_status.error();
    EXPECT_FALSE(C_Text(Map(), kDefaultLabel, text).ok());
    EXPECT_EQ(text, "before");
}

} // namespace
} // namespace tavrin
