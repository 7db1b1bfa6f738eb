/*
 * Runs the tavrin-export program as a separate process through test::Run_Program and compares its
 * exit status, stderr and output with what the library gives for the same inputs. The library
 * calls used are Listing_Text, Loader_Bytes, Export_Bytes and Screen_Export_Bytes. Covered are
 * option parsing and usage errors (status 2, a message, then "Usage:", nothing written), and file
 * failures (status 1, one line naming the file). Also covered are "-" for standard input and
 * output, the kinds of output target, read limits, signals, the file size limit, font import over
 * a map, and --raw for maps that look like text. Cases that make devices with mknod need root and
 * are skipped without it.
 */
#include "formats/display_file.h"
#include "formats/font_import.h"
#include "formats/formats.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/png_picture.h"
#include "formats/screen_formats.h"
#include "formats/show_program.h"
#include "formats/tape.h"
#include "model/charmap.h"
#include "model/zx81_charset.h"
#include "tests/support/font_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;
using test::Read_Bytes;
using test::Run_Program;
using test::TempDir;
using test::Write_Bytes;

namespace {

// The exporter's path comes from the build as the TAVRIN_EXPORT_EXE macro.
const fs::path kExporter = TAVRIN_EXPORT_EXE;

// The map the tests expect whenever no --map is given.
std::vector<std::uint8_t> Default_Map() {
    return Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr");
}

// Bytes i*13+7 kept to their low 8 bits: Pattern(3) is {7, 20, 33}.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 7);
    return bytes;
}

// Text from the child or from Listing_Text as bytes, to compare with files and byte vectors.
std::vector<std::uint8_t> As_Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The codes of characters given as UTF-8, block graphics included.
std::vector<int> Codes_Of(std::string_view utf8) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t ch = Next_Code_Point(utf8, i);
        // Each code point is matched against all 64 codes, and a character that no code shows adds
        // nothing. The ten block graphics of FontIsImportedOverTheMap thus give codes 1 to 10.
        for (int code = 0; code < kZX81Codes; ++code)
            if (ZX81_Unicode(code) == ch)
                codes.push_back(code);
    }
    return codes;
}

} // namespace

TEST(Cli, HelpAndVersion) {
    const auto help = Run_Program(kExporter, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Help must show the listing synopsis; the version line is the program name, TAVRIN_VERSION
    // and a newline.
    EXPECT_NE(help.out.find("tavrin-export listing [--map FILE] [--first-line TEXT] OUTPUT"),
              std::string::npos);
    const auto version = Run_Program(kExporter, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("tavrin-export ") + TAVRIN_VERSION + "\n");
}

TEST(Cli, UsageErrorsExitWithTwoAndWriteNothing) {
    TempDir dir;
    const std::string out = (dir / "out").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"poster", out},
        {"listing"},
        {"listing", out, out + "2"},
        {"listing", "--template", "t.bin", out},
        {"loader", "--first-line", "10", out},
        {"listing", "--colour", "red", out},
        {"listing", out, "--map"},
        {"listing", "--first-line", "32768", out},
        {"listing", "--first-line=-40000", out},
        // Each format takes only its own options, and only values it can use.
        {"asm", "--scale", "2", out},
        {"png", "--label", "set", out},
        {"bin", "--template", "t.bin", out},
        {"listing", "--name", "SET", out},
        {"png", "--scale", "0", out},
        {"png", "--scale", "17", out},
        {"png", "--scale=2x", out},
        {"png", "--scale", "", out},
        {"c", "--label", "int", out},
        {"asm", "--label", "9lives", out},
        {"wav", "--name", "!!", out},
        // The screen's commands check their options as the set's do.
        {"show", "--screen", "s.d81", "--screen-label", "x", out},
        {"asm", "--screen", "s.d81", "--screen-label", "ld", out},
        {"png", "--screen", "s.d81", "--scale", "0", out},
        {"wav", "--screen", "s.d81", "--name", "!!", out},
        {"d81", "--screen", "s.d81", "--scale", "2", out},
    };
    for (const auto& args : cases) {
        const auto run = Run_Program(kExporter, args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
    }
    // No case may leave anything in the folder, not even a partial OUTPUT.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Cli, ShortHelpAndVersionAnswerAsTheLongOnes) {
    for (const auto& [short_name, long_name] :
         {std::pair{"-h", "--help"}, std::pair{"-V", "--version"}}) {
        // The short forms must print exactly what the long ones print.
        const auto run = Run_Program(kExporter, {short_name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Run_Program(kExporter, {long_name}).out);
    }
}

// Each usage error names what is wrong: an option the command does not take is told apart from
// one that no command takes, and names count only when given whole.
TEST(Cli, UsageErrorsNameTheirCause) {
    TempDir dir;
    const std::string out = (dir / "out").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"asm", "--scale", "3", out}, "option --scale does not apply to asm"},
        {{"listing", "--template=t.bin", out}, "option --template does not apply to listing"},
        {{"bin", "--label", "set", out}, "option --label does not apply to bin"},
        {{"wav", "--first-line", "10", out}, "option --first-line does not apply to wav"},
        {{"png", out, "--name"}, "option --name does not apply to png"},
        {{"listing", out, "--map"}, "option --map needs a value"},
        {{"listing", "--colour=red", out}, "unknown option \"--colour\" for listing"},
        {{"listing", "--first", "10", out}, "unknown option \"--first\" for listing"},
        {{"loader", "-x", out}, "unknown option \"-x\" for loader"},
        {{"loader", "-V", out}, "unknown option \"-V\" for loader"},
        // --screen picks the screen's form of a command, with options of its own.
        {{"show", out}, "show needs --screen FILE"},
        {{"d81", "--map", "m.chr", out}, "option --map does not apply to d81"},
        {{"loader", "--screen", "s.d81", out}, "option --screen does not apply to loader"},
        {{"wav", "--template", "t.bin", "--screen", "s.d81", out},
         "option --template does not apply to wav with --screen"},
        {{"asm", "--screen-label", "title", out},
         "option --screen-label does not apply to asm without --screen"},
        {{"c", "--screen", "s.d81", "--label", "font", out},
         "option --label names the set, which c writes only with --map"},
        {{"asm", "--map", "m.chr", "--screen", "s.d81", "--label", "DFile", out},
         "Cannot use the labels: the set and the screen cannot both be labelled \"dfile\""},
        {{"show", "--map", "-", "--screen=-", out},
         "--map and --screen cannot both read standard input"},
        // The command comes first, and "--" ends the options.
        {{"--map", "m.chr", "listing", out}, "unknown command \"--map\""},
        {{"listing", out, "--", "--map"}, "more than one OUTPUT given"},
    };
    // "--first" is refused instead of being taken for --first-line, "-V" after a command is an
    // unknown option and not the version, and after "--" the word "--map" counts as a second
    // OUTPUT.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto run = Run_Program(kExporter, c.args);
        EXPECT_EQ(run.status, 2);
        // rfind from position 0 tests for a prefix: the program name and the cause come first,
        // then a blank line and the usage text.
        EXPECT_EQ(run.err.rfind("tavrin-export: " + c.message + "\n\nUsage:", 0), 0u) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Options may follow OUTPUT, the last of the same name wins, and POSIXLY_CORRECT, which stops
// getopt_long at the first non-option, changes none of that.
TEST(Cli, OptionsMayComeAnywhereAfterTheCommand) {
    // Each case ends with the value that must win: 10 given after OUTPUT, 20 over an earlier 10,
    // and 30 when OUTPUT follows "--".
    const struct {
        std::vector<std::string> args;
        std::int16_t first_line;
    } cases[] = {
        {{"listing", "-", "--first-line", "10"}, 10},
        {{"listing", "--first-line=10", "-", "--first-line", "20"}, 20},
        {{"listing", "--first-line", "30", "--", "-"}, 30},
    };
    // The loop body holds only EXPECTs, so the unsetenv after it always runs and later tests see
    // no POSIXLY_CORRECT.
    for (const bool posixly_correct : {false, true}) {
        if (posixly_correct)
            setenv("POSIXLY_CORRECT", "1", 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (posixly_correct ? " POSIX" : ""));
            const auto run = Run_Program(kExporter, c.args);
            EXPECT_EQ(run.status, 0) << run.err;
            // OUTPUT "-" sends the listing to standard output, which must equal Listing_Text of
            // the default map.
            EXPECT_EQ(As_Bytes(run.out), As_Bytes(Listing_Text(Default_Map(), c.first_line)));
        }
    }
    unsetenv("POSIXLY_CORRECT");
}

TEST(Cli, ListingIsTheEditorsListing) {
    TempDir dir;
    const auto map = Pattern(512);
    Write_Bytes(dir / "font.chr", map);
    struct Case {
        std::vector<std::string> options;
        std::vector<std::uint8_t> map;
        std::int16_t first_line;
    };
    // The default first line is 8000. " 1 0 0abc" reads as 100, its spaces skipped and the letters
    // after it ignored. "&H1F41" is hexadecimal for 8001, -5 is kept, and 7.5 rounds to 8.
    const Case cases[] = {
        {{}, Default_Map(), 8000},
        {{"--map", (dir / "font.chr").string(), "--first-line", " 1 0 0abc"}, map, 100},
        {{"--first-line=&H1F41", "--map=" + (dir / "font.chr").string()}, map, 8001},
        {{"--first-line", "-5"}, Default_Map(), -5},
        {{"--first-line", "7.5"}, Default_Map(), 8},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"listing"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "chars").string()); // used as given: no ".txt" added
        const auto run = Run_Program(kExporter, args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The file holds exactly the listing for the case's map and first line.
        EXPECT_EQ(Read_Bytes(dir / "chars"), As_Bytes(Listing_Text(c.map, c.first_line)));
    }
}

TEST(Cli, LoaderPatchesTheTemplate) {
    TempDir dir;
    const auto map = Pattern(600); // read as the editor reads it: the first 512 bytes
    Write_Bytes(dir / "font.bin", map);
    const auto tmpl = Pattern(2000);
    Write_Bytes(dir / "tmpl.bin", tmpl);

    auto run = Run_Program(kExporter, {"loader", "--map", (dir / "font.bin").string(), "--template",
                                       (dir / "tmpl.bin").string(), (dir / "game").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes expected;
    ASSERT_TRUE(Loader_Bytes(tmpl, map, expected).ok());
    EXPECT_EQ(Read_Bytes(dir / "game"), expected);

    // With no --map or --template, the ZX81 map and the blank loader template from DATAS are used.
    run = Run_Program(kExporter, {"loader", (dir / "Loader.p").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(
        Loader_Bytes(Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), Default_Map(), expected)
            .ok());
    EXPECT_EQ(Read_Bytes(dir / "Loader.p"), expected);
}

TEST(Cli, FileFailuresExitWithOneNameTheFileAndLeaveOutputsAlone) {
    TempDir dir;
    Write_Bytes(dir / "short.bin", Pattern(1500));
    const auto old = Pattern(77);
    Write_Bytes(dir / "existing.p", old);
    struct Case {
        std::vector<std::string> args;
        fs::path named;
    };
    // A missing map, a missing template, a 1500-byte template the loader refuses, an OUTPUT in a
    // missing folder, and an OUTPUT that is a folder.
    const Case cases[] = {
        {{"listing", "--map", (dir / "nope.chr").string(), (dir / "existing.p").string()},
         dir / "nope.chr"},
        {{"loader", "--template", (dir / "nope.bin").string(), (dir / "existing.p").string()},
         dir / "nope.bin"},
        {{"loader", "--template", (dir / "short.bin").string(), (dir / "existing.p").string()},
         dir / "short.bin"},
        {{"listing", (dir / "no-folder" / "x.txt").string()}, dir / "no-folder" / "x.txt"},
        {{"loader", dir.path().string()}, dir.path()},
    };
    for (const Case& c : cases) {
        const auto run = Run_Program(kExporter, c.args);
        EXPECT_EQ(run.status, 1) << c.named;
        EXPECT_NE(run.err.find(c.named.string()), std::string::npos) << run.err;
        // The failure must be a single line on stderr.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(Read_Bytes(dir / "existing.p"), old);
    // Only short.bin and existing.p remain, so no temporary or partial file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

namespace {

bool Is_Root() {
    return geteuid() == 0;
}

// A character device with major number 1 and the given minor; mknod of one needs root, so every
// caller checks Is_Root first.
void Make_Device(const fs::path& path, unsigned minor_number) {
    ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor_number)), 0) << path;
}

std::vector<std::uint8_t> Listing_Bytes(const std::vector<std::uint8_t>& map) {
    return As_Bytes(Listing_Text(map, 8000));
}

// EXPECT instead of ASSERT, since gtest's ASSERT cannot be used in a function that returns a
// value.
std::vector<std::uint8_t> Loader_Bytes_For(const std::vector<std::uint8_t>& map) {
    Bytes out;
    EXPECT_TRUE(Loader_Bytes(Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN"), map, out).ok());
    return out;
}

// kill() only queues SIGSTOP: the process may run on for a moment on another core, long enough
// to rename its temporary file after the test has seen it.
void Wait_Until_Stopped(pid_t pid) {
    // The state letter is the third field of /proc/PID/stat, 'T' when stopped.
    const fs::path stat = "/proc/" + std::to_string(pid) + "/stat";
    for (int waited = 0; waited < 2000; ++waited) {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The name in parentheses may itself hold spaces or ')', so the state is read two
        // characters after the last ')'.
        const std::size_t paren = line.rfind(')');
        // An unreadable or short line, as when the process has ended, also ends the wait; after
        // 2000 tries of 1 ms the function returns anyway and the caller checks for itself.
        if (paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] == 'T')
            return;
        usleep(1000);
    }
}

std::vector<std::string> Names_In(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// asm, c, png, bin and wav give the exporter's bytes, with their options, from a raw map or a
// picture, to a file or to standard output.
TEST(Cli, FormatsWriteTheExportersBytes) {
    TempDir dir;
    // The same 512 bytes as a raw file and as a PNG at scale 3, so every case must give the bytes
    // exported from map, whichever form --map reads.
    const auto map = test::Random_Bytes(512, 5);
    Bytes picture;
    ASSERT_TRUE(Png_Bytes(map, 3, picture).ok());
    Write_Bytes(dir / "map.bin", map);
    Write_Bytes(dir / "map.png", picture);
    const std::string raw = (dir / "map.bin").string(), png = (dir / "map.png").string();
    struct Case {
        std::vector<std::string> args; // OUTPUT last
        ExportFormat format;
        ExportOptions options;
        std::string input; // standard input
    };
    ExportOptions labelled, scaled, named;
    labelled.label = "font_81";
    scaled.scale = 16;
    named.tape_name = "font 2";
    const Case cases[] = {
        {{"asm", "--map", raw, (dir / "set.asm").string()}, ExportFormat::Asm, {}, ""},
        {{"asm", "--label", "font_81", "--map", png, "-"}, ExportFormat::Asm, labelled, ""},
        {{"c", "--map=" + png, "--label=font_81", (dir / "set.c").string()},
         ExportFormat::C,
         labelled,
         ""},
        {{"png", "--map", raw, (dir / "set.png").string()}, ExportFormat::Png, {}, ""},
        {{"png", "--scale", "16", "--map", "-", "-"},
         ExportFormat::Png,
         scaled,
         std::string(picture.begin(), picture.end())},
        {{"bin", "--map", png, (dir / "set.raw").string()}, ExportFormat::Bin, {}, ""},
        {{"wav", "--map", raw, (dir / "my set!.wav").string()}, ExportFormat::Wav, {}, ""},
        {{"wav", "--map", raw, "--name", "font 2", "-"}, ExportFormat::Wav, named, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const fs::path output = c.args.back();
        const bool to_stdout = output == "-";
        // The input option feeds standard input; only the PNG-from-stdin case uses it.
        const auto run = Run_Program(kExporter, c.args, {.input = c.input});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExportOptions options = c.options;
        // The default loader template, for the formats that need one.
        options.template_path = test::Datas_Dir() / "Blank-LOADER.BIN";
        Bytes expected;
        ASSERT_TRUE(
            Export_Bytes(c.format, map, options, to_stdout ? fs::path() : output, expected).ok());
        EXPECT_EQ(to_stdout ? As_Bytes(run.out) : Read_Bytes(output), expected);
    }
    // The name on tape comes from the file's name, upper case, what the ZX81 lacks dropped.
    std::vector<std::uint8_t> my_set;
    ASSERT_TRUE(Tape_Name("MY SET", my_set).ok());
    EXPECT_EQ(Tape_Name_From_File(dir / "my set!.wav"), my_set);
}

// With --screen, each command gives the screen exporter's bytes for the screen read as the editor
// opens one (here a display file, a collapsed one, and the show program's own), in the set from
// --map or the ZX81's own, to a file or to standard output.
TEST(Cli, ScreenCommandsWriteTheScreenExportersBytes) {
    TempDir dir;
    // A random map, and a random screen (seed 7) written both as a display file and inside a show
    // program made with the ZX81 map.
    const auto map = test::Random_Bytes(512, 6);
    Write_Bytes(dir / "map.bin", map);
    const ScreenCodes codes = test::Random_Screen(7);
    Write_Bytes(dir / "title.d81", Display_File_Bytes(codes));
    Bytes show;
    ASSERT_TRUE(Show_Program_Bytes(Default_Map(), codes, show).ok());
    Write_Bytes(dir / "game.p", show);
    // A 1K machine's display file: HI on row 1, every other row empty.
    Bytes collapsed(25, 0x76);
    // 25 bytes of 0x76 with the two codes inserted after the second; the expected screen hi has
    // them in cells 32 and 33, the start of row 1, with zeros everywhere else.
    collapsed.insert(collapsed.begin() + 2, {0x2D, 0x2E});
    Write_Bytes(dir / "small.d81", collapsed);
    ScreenCodes hi{};
    hi[32] = 0x2D;
    hi[33] = 0x2E;

    const std::string raw = (dir / "map.bin").string(), d81 = (dir / "title.d81").string();
    const std::string program = (dir / "game.p").string();
    struct Case {
        std::vector<std::string> args; // OUTPUT last
        ScreenFormat format;
        ScreenExportOptions options;
        // True when the case gives no --map, so the expected bytes use the ZX81 map from DATAS.
        bool rom_set;
        ScreenCodes codes;
        std::string input;
    };
    ScreenExportOptions labelled, with_set, scaled, named;
    labelled.label = "title";
    with_set.set_label = "font";
    with_set.label = "title";
    scaled.scale = 2;
    named.tape_name = "intro";
    ScreenExportOptions charset_too;
    // With --map and no label given, asm also writes the set, under kDefaultLabel.
    charset_too.set_label = std::string(kDefaultLabel);
    // Screens are read from a display file, a show program and a collapsed file on standard input.
    // The outputs are a wav named from "Title Page.wav" or from --name, asm and c with their
    // labels, a PNG at scale 2, and a display file written back from a program.
    const Case cases[] = {
        {{"show", "--map", raw, "--screen", d81, (dir / "out.p").string()},
         ScreenFormat::Program,
         {},
         false,
         codes,
         ""},
        {{"show", "--screen", program, "-"}, ScreenFormat::Program, {}, true, codes, ""},
        {{"show", "--screen", "-", "-"},
         ScreenFormat::Program,
         {},
         true,
         hi,
         std::string(collapsed.begin(), collapsed.end())},
        {{"wav", "--map", raw, "--screen", d81, (dir / "Title Page.wav").string()},
         ScreenFormat::Wav,
         {},
         false,
         codes,
         ""},
        {{"wav", "--screen", d81, "--name", "intro", "-"},
         ScreenFormat::Wav,
         named,
         true,
         codes,
         ""},
        {{"asm", "--screen", d81, "--screen-label", "title", "-"},
         ScreenFormat::Asm,
         labelled,
         true,
         codes,
         ""},
        {{"asm", "--map", raw, "--screen", d81, "-"},
         ScreenFormat::Asm,
         charset_too,
         false,
         codes,
         ""},
        {{"c", "--map", raw, "--label", "font", "--screen", d81, "--screen-label=title", "-"},
         ScreenFormat::C,
         with_set,
         false,
         codes,
         ""},
        {{"png", "--map", raw, "--screen", program, "--scale", "2", "-"},
         ScreenFormat::Png,
         scaled,
         false,
         codes,
         ""},
        {{"png", "--screen", (dir / "small.d81").string(), "-"},
         ScreenFormat::Png,
         {},
         true,
         hi,
         ""},
        {{"d81", "--screen", program, (dir / "back.d81").string()},
         ScreenFormat::DisplayFile,
         {},
         true,
         codes,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const fs::path output = c.args.back();
        const bool to_stdout = output == "-";
        const auto run = Run_Program(kExporter, c.args, {.input = c.input});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        Bytes expected;
        ASSERT_TRUE(Screen_Export_Bytes(c.format, c.rom_set ? Default_Map() : map, c.codes,
                                        c.options, to_stdout ? fs::path() : output, expected)
                        .ok());
        EXPECT_EQ(to_stdout ? As_Bytes(run.out) : Read_Bytes(output), expected);
    }
}

// Codes the screen cannot show are told on stderr with their count, and written as spaces; a
// screen in no layout fails the run, naming the file, and writes nothing.
TEST(Cli, ScreensAreReadAsTheEditorOpensThem) {
    TempDir dir;
    // 768 codes of 0x26, with three the screen cannot show: 0x40 (64), 0x76 (118) and 0xFF (255).
    // So the message counts 3, and those cells come out as code 0.
    Bytes raw(kScreenCells, 0x26);
    raw[0] = 0x40;
    raw[100] = 0x76;
    raw[767] = 0xFF;
    Write_Bytes(dir / "odd.scr", raw);
    const auto run = Run_Program(kExporter, {"d81", "--screen", (dir / "odd.scr").string(), "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tavrin-export: " + (dir / "odd.scr").string() +
                           ": 3 codes the screen cannot show (64 to 127, 192 to 255) are shown "
                           "as spaces\n");
    ScreenCodes expected{};
    std::fill(expected.begin(), expected.end(), 0x26);
    expected[0] = expected[100] = expected[767] = 0;
    EXPECT_EQ(As_Bytes(run.out), Display_File_Bytes(expected));

    Write_Bytes(dir / "notes.txt", As_Bytes("not a screen\n"));
    const auto old = Pattern(77);
    Write_Bytes(dir / "existing.p", old);
    // A text file and a missing file both fail with status 1 and one line naming the file.
    for (const fs::path& screen : {dir / "notes.txt", dir / "missing.d81"}) {
        SCOPED_TRACE(screen);
        const auto failed = Run_Program(
            kExporter, {"show", "--screen", screen.string(), (dir / "existing.p").string()});
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find(screen.string()), std::string::npos) << failed.err;
        EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    }
    // Read from standard input, the message names standard input instead of a file, and nothing
    // reaches standard output.
    const auto piped =
        Run_Program(kExporter, {"show", "--screen", "-", "-"}, {.input = "not a screen either"});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err.rfind("tavrin-export: Cannot read standard input: ", 0), 0u) << piped.err;
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(Read_Bytes(dir / "existing.p"), old);
    // existing.p keeps its bytes and no output file was made.
    EXPECT_EQ(Names_In(dir.path()),
              (std::vector<std::string>{"existing.p", "notes.txt", "odd.scr"}));
}

// "-" as filters take it: standard input for --map, standard output for OUTPUT.
TEST(Cli, DashIsStandardInputAndStandardOutput) {
    TempDir dir;
    const auto input = Pattern(600); // read as a file is: the first 512 bytes
    const std::vector<std::uint8_t> map(input.begin(), input.begin() + 512);
    const std::string piped(input.begin(), input.end());
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::uint8_t> out; // on standard output
    };
    // The map comes from standard input through "-", "--map=-" and /dev/stdin; the last case gives
    // no --map, so the default map is used.
    const Case cases[] = {
        {{"listing", "--map", "-", "-"}, piped, Listing_Bytes(map)},
        {{"loader", "--map=-", "-"}, piped, Loader_Bytes_For(map)},
        {{"loader", "--map", "/dev/stdin", "-"}, piped, Loader_Bytes_For(map)},
        {{"listing", "-"}, "", Listing_Bytes(Default_Map())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto run = Run_Program(kExporter, c.args, {.input = c.input});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(As_Bytes(run.out), c.out);
    }
    // With a file as OUTPUT, the map still comes from standard input and standard output stays
    // empty.
    const auto run = Run_Program(kExporter, {"loader", "--map", "-", (dir / "game.p").string()},
                                 {.input = piped});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read_Bytes(dir / "game.p"), Loader_Bytes_For(map));
    EXPECT_EQ(run.out, "");
}

// As the GNU tools do at close: output that cannot be written fails the run, with a message.
// --map reads back every file the exporter writes, from a file and from standard input; a source
// of the wrong shape fails with its count.
TEST(Cli, MapReadsBackEveryFileTheExporterWrites) {
    TempDir dir;
    const std::vector<std::uint8_t> map = test::Random_Bytes(512, 91);
    Write_Bytes(dir / "set.chr", map);
    // Each format is written from set.chr and read back by bin --map, which must give the same 512
    // bytes.
    for (const char* format : {"listing", "loader", "asm", "c", "png", "wav"}) {
        SCOPED_TRACE(format);
        const fs::path written = dir / (std::string("set.") + format);
        ASSERT_EQ(
            Run_Program(kExporter, {format, "--map", (dir / "set.chr").string(), written.string()})
                .status,
            0);
        const auto run = Run_Program(kExporter, {"bin", "--map", written.string(), "-"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(As_Bytes(run.out), map);
        // Through the shell: the recording is more than a pipe holds at once.
        const auto piped = Run_Program("/bin/sh", {"-c", "exec \"$0\" bin --map - - < \"$1\"",
                                                   kExporter.string(), written.string()});
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(As_Bytes(piped.out), map);
    }
    std::string short_source;
    // 511 DEFB lines of one byte each are one short of a 512-byte map, and the error must give
    // that count.
    for (int k = 0; k < 511; ++k)
        short_source += "\tDEFB $3C\n";
    Write_Bytes(dir / "short.asm", As_Bytes(short_source));
    const auto refused =
        Run_Program(kExporter, {"bin", "--map", (dir / "short.asm").string(), "-"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("short.asm"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("holds 511 bytes of data"), std::string::npos) << refused.err;
}

TEST(Cli, AWriteErrorOnStandardOutputFailsTheRun) {
    if (!Is_Root())
        GTEST_SKIP() << "needs root: mknod of a full device";
    TempDir dir;
    // On this device every write fails with "No space left on device".
    Make_Device(dir / "full", 7);
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"--version"}, {"listing", "-"}, {"loader", "-"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const auto run = Run_Program(kExporter, args, {.out = dir / "full"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "tavrin-export: Cannot write standard output: No space left on device\n");
    }
    // The device stays in place and is not replaced by a file.
    EXPECT_EQ(fs::symlink_status(dir / "full").type(), fs::file_type::character);
}

// The real executable over the kinds of OUTPUT the editor's write rules tell apart.
TEST(Cli, OutputIsWrittenAsAnOrdinaryWriteWould) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make; // OUTPUT is dir/"out"
        bool needs_root;
        const char* error;        // nullptr: success
        fs::file_type kind_after; // of dir/"out", not following links
        const char* bytes_at;     // a file under dir that holds the output afterwards
    };
    // A null device takes the output. A full device fails. A dangling link creates its target
    // made.p. A link into a missing folder and a link loop fail with the system's texts. A
    // hard-linked file is written in place, so its other name holds the new bytes.
    const Case cases[] = {
        {"null device", [](const fs::path& d) { Make_Device(d / "out", 3); }, true, nullptr,
         fs::file_type::character, nullptr},
        {"full device", [](const fs::path& d) { Make_Device(d / "out", 7); }, true,
         "No space left on device", fs::file_type::character, nullptr},
        {"dangling link", [](const fs::path& d) { fs::create_symlink("made.p", d / "out"); }, false,
         nullptr, fs::file_type::symlink, "made.p"},
        {"link into a missing folder",
         [](const fs::path& d) { fs::create_symlink("no/made.p", d / "out"); }, false,
         "No such file or directory", fs::file_type::symlink, nullptr},
        {"link loop",
         [](const fs::path& d) {
             fs::create_symlink("loop", d / "out");
             fs::create_symlink("out", d / "loop");
         },
         false, "Too many levels of symbolic links", fs::file_type::symlink, nullptr},
        {"hard link",
         [](const fs::path& d) {
             Write_Bytes(d / "out", Pattern(5000));
             fs::create_hard_link(d / "out", d / "other");
         },
         false, nullptr, fs::file_type::regular, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !Is_Root())
            continue; // mknod needs root
        TempDir dir;
        c.make(dir.path());
        // Names taken before the run, so a failed run can be checked to have added or removed
        // nothing.
        const auto names = Names_In(dir.path());
        const auto run = Run_Program(kExporter, {"loader", (dir / "out").string()});
        if (c.error) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find((dir / "out").string()), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            EXPECT_EQ(Names_In(dir.path()), names);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
        }
        // Whatever the outcome, OUTPUT keeps its own type: a link stays a link, a device a device.
        EXPECT_EQ(fs::symlink_status(dir / "out").type(), c.kind_after);
        if (c.bytes_at) {
            EXPECT_EQ(Read_Bytes(dir / c.bytes_at), Loader_Bytes_For(Default_Map()));
        }
    }
}

// The exporter waits for a reader, as `cat > fifo` does.
TEST(Cli, AFifoGetsTheOutputOnceAReaderComes) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "out").c_str(), 0644), 0);
    // Starts the exporter without waiting; Wait below collects its status.
    test::Program exporter(kExporter, {"listing", (dir / "out").string()});
    const auto got = Read_Bytes(dir / "out"); // blocks until the exporter opens it
    const auto run = exporter.Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(got, Listing_Bytes(Default_Map()));
    // The FIFO is written through, not replaced by a regular file.
    EXPECT_EQ(fs::symlink_status(dir / "out").type(), fs::file_type::fifo);
}

// An endless source is a clear failure where a whole file is read; the map reads only its own
// length, endless or not.
TEST(Cli, AnEndlessSourceIsCappedOrRefused) {
    if (!Is_Root())
        GTEST_SKIP() << "needs root: mknod of a zero device";
    TempDir dir;
    Make_Device(dir / "zero", 5);
    // A template from the endless device is refused past 1 MiB, and game.p is never created.
    auto run = Run_Program(
        kExporter, {"loader", "--template", (dir / "zero").string(), (dir / "game.p").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("more than 1 MiB"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "game.p"));

    // The map reads only its 512 bytes, all zero here, so the listing must be that of a map of
    // zeros.
    run = Run_Program(kExporter, {"listing", "--map", (dir / "zero").string(), "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(As_Bytes(run.out), Listing_Bytes(std::vector<std::uint8_t>(512, 0)));
}

// SIGTERM while the temporary file exists: the handler removes it, the target keeps its old
// bytes. The exporter is stopped as soon as its temporary file appears, so that the signal
// surely lands while it is there.
TEST(Cli, SigtermDuringAWriteLeavesNoTemporaryFile) {
    TempDir dir;
    const auto old = Pattern(99);
    Write_Bytes(dir / "game.p", old);
    TempDir data;
    // 1,000,000 bytes, just under 1 MiB, so the template is accepted and the output takes a while
    // to write.
    Write_Bytes(data / "big.bin", Pattern(1000000)); // a long write: a wide window
    // Watches dir for new names without blocking, so the loop below waits in poll steps of 10 ms.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);

    bool caught = false;
    // Up to 20 attempts, since the exporter may rename its temporary file before the stop takes
    // effect.
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        test::Program exporter(kExporter, {"loader", "--template", (data / "big.bin").string(),
                                           (dir / "game.p").string()});
        std::string temp;
        // Up to 3000 polls of 10 ms, about 30 s, for the temporary file to appear.
        for (int waited = 0; temp.empty() && waited < 3000; ++waited) {
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0)
                continue;
            alignas(inotify_event) char events[4096];
            const ssize_t n = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                // The temporary file's name starts with ".game.p.", in the target's folder.
                if (event->len > 0 && std::string(event->name).rfind(".game.p.", 0) == 0)
                    temp = event->name;
                // Events vary in length: a fixed inotify_event header followed by len bytes of
                // name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ASSERT_FALSE(temp.empty()) << "no temporary file appeared";
        // The exporter is stopped first and the temporary file checked after, so SIGTERM is sent
        // only while the file exists. The signal stays pending while the process is stopped and
        // arrives after SIGCONT.
        kill(exporter.pid(), SIGSTOP);
        Wait_Until_Stopped(exporter.pid());
        if (fs::exists(dir / temp)) {
            caught = true;
            kill(exporter.pid(), SIGTERM);
        }
        kill(exporter.pid(), SIGCONT);
        const auto run = exporter.Wait();
        if (caught) {
            // Ended by the signal, the exporter must report 128 + SIGTERM, and game.p must keep
            // its old bytes.
            EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
            EXPECT_EQ(Read_Bytes(dir / "game.p"), old);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
        }
        // In either outcome only game.p remains.
        EXPECT_EQ(Names_In(dir.path()), std::vector<std::string>{"game.p"});
    }
    close(watch);
    EXPECT_TRUE(caught) << "the temporary file was always gone before the exporter stopped";
}

// --font puts a font's glyphs over the map, after --map; the codes the font lacks are named.
TEST(Cli, FontIsImportedOverTheMap) {
    TempDir dir;
    const auto map = test::Random_Bytes(512, 17);
    Write_Bytes(dir / "map.bin", map);
    // Fonts of 768 and 1024 bytes, and a 3000-byte file read from an offset; the 768-byte font is
    // also given as a C array in a header.
    Write_Bytes(dir / "font.ch8", test::Raw_Font(768));
    Write_Bytes(dir / "font.fnt", test::Raw_Font(1024));
    Write_Bytes(dir / "game.bin", test::Raw_Font(3000, 100));
    const std::string header = "const unsigned char font[] = {\n" +
                               test::Source_Lines(test::Raw_Font(768), "", ",", "%d") + "};\n";
    Write_Bytes(dir / "font.h", As_Bytes(header));
    const std::string ch8 = (dir / "font.ch8").string(), fnt = (dir / "font.fnt").string(),
                      out = (dir / "out.bin").string();
    struct Case {
        std::vector<std::string> args;
        Bytes start;              // the map the font goes over
        CodeRange codes;          // what it replaces
        std::size_t a;            // the glyph position of "A"
        std::vector<int> missing; // what stderr names
    };
    // By default codes 11..63 are replaced. "all" covers 0..63, but the font lacks the ten block
    // graphics, which keep the map's bytes and are named on stderr. "38-40" replaces only 38..40.
    // The atari font lacks code 12. The spectrum case reads at 0x64, which is 100.
    const Case cases[] = {
        {{"--font", ch8}, Default_Map(), {11, 63}, 33, {}},
        {{"--map", (dir / "map.bin").string(), "--font=" + ch8, "--codes", "all"},
         map,
         {0, 63},
         33,
         Codes_Of("▘▝▀▖▌▞▛▒🮏🮎")},
        {{"--font", ch8, "--codes", "38-40"}, Default_Map(), {38, 40}, 33, {}},
        {{"--font", (dir / "font.h").string()}, Default_Map(), {11, 63}, 33, {}},
        {{"--font", fnt, "--font-format", "atari"}, Default_Map(), {11, 63}, 33, {12}},
        {{"--font", (dir / "game.bin").string(), "--font-format", "spectrum", "--font-offset",
          "0x64"},
         Default_Map(),
         {11, 63},
         33,
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"bin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(out);
        SCOPED_TRACE(testing::PrintToString(args));
        const auto run = Run_Program(kExporter, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes written = Read_Bytes(out);
        ASSERT_EQ(written.size(), 512u);
        // Codes outside the range, or missing from the font, must keep the starting map's bytes;
        // of the replaced codes only 38 ("A") is compared with the font's glyph at position 33.
        for (int code = 0; code < 64; ++code) {
            const bool missing = std::ranges::find(c.missing, code) != c.missing.end();
            const bool replaced = code >= c.codes.first && code <= c.codes.last && !missing;
            const auto at = written.begin() + code * 8;
            if (!replaced) {
                EXPECT_TRUE(std::equal(at, at + 8, c.start.begin() + code * 8)) << code;
            } else if (code == 38) {
                EXPECT_TRUE(std::ranges::equal(std::span(at, 8), test::Position_Glyph(c.a)));
            }
        }
        // Each missing code must appear on stderr as its number, a space and its ZX81_Char_Name;
        // with none missing, stderr must be empty.
        for (const int code : c.missing)
            EXPECT_NE(run.err.find(std::to_string(code) + " " + std::string(ZX81_Char_Name(code))),
                      std::string::npos)
                << run.err;
        if (c.missing.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(Cli, FontUsageAndFileErrors) {
    TempDir dir;
    Write_Bytes(dir / "font.fnt", test::Raw_Font(1024));
    Write_Bytes(dir / "font.ch8", test::Raw_Font(768));
    Write_Bytes(dir / "tall.psf",
                test::Psf2(std::vector<std::vector<std::uint8_t>>(2, Bytes(16)), 8, 16));
    const std::string fnt = (dir / "font.fnt").string(), ch8 = (dir / "font.ch8").string(),
                      out = (dir / "out.bin").string();
    // Status 2 cases are usage errors whose message names the bad value, or --font when --codes or
    // --font-format comes without one. They are a .fnt with no format, an unknown format, the
    // ranges 12-64 and 40-38, and the offsets -1 and 12k. Status 1 cases are a missing font, an
    // 8x16 PSF, offset 800 past a 768-byte font, and a .fnt read as PSF.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--font", fnt}, 2, "pc, atari"},
        {{"--font", ch8, "--font-format", "amiga"}, 2, "amiga"},
        {{"--font", ch8, "--codes", "12-64"}, 2, "12-64"},
        {{"--font", ch8, "--codes", "40-38"}, 2, "40-38"},
        {{"--font", ch8, "--font-offset", "-1"}, 2, "-1"},
        {{"--font", ch8, "--font-offset", "12k"}, 2, "12k"},
        {{"--codes", "all"}, 2, "--font"},
        {{"--font-format", "pc"}, 2, "--font"},
        {{"--font", (dir / "none.psf").string()}, 1, (dir / "none.psf").string()},
        {{"--font", (dir / "tall.psf").string()}, 1, "8x16"},
        {{"--font", ch8, "--font-offset", "800"}, 1, "past its end"},
        {{"--font", fnt, "--font-format", "psf"}, 1, "not a PSF"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"bin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(out);
        const auto run = Run_Program(kExporter, args);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(args) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // "Usage:" must appear exactly when the status is 2.
        EXPECT_EQ(run.err.find("Usage:") != std::string::npos, c.status == 2) << run.err;
    }
    // No case writes OUTPUT.
    EXPECT_FALSE(fs::exists(out));
}

// Past `ulimit -f`, a write fails with a message instead of the exporter being killed by SIGXFSZ:
// no temporary file is left, and a file written in place is said to be possibly incomplete.
TEST(Cli, AWritePastTheFileSizeLimitFailsAndCleansUp) {
    TempDir dir;
    Write_Bytes(dir / "linked.txt", Pattern(700));
    fs::create_hard_link(dir / "linked.txt", dir / "other.txt"); // two names: written in place
    // A new file is written through a temporary one that must be removed. linked.txt has two names
    // and is written in place, so the message must warn that it may be incomplete.
    const std::pair<const char*, const char*> cases[] = {
        {"new.txt", nullptr},
        {"linked.txt", "it was being written in place and may now be incomplete"}};
    for (const auto& [name, in_place] : cases) {
        SCOPED_TRACE(name);
        // 4 blocks: 2 or 4 KiB, whatever the shell's unit; the listing is 12 KB.
        const auto run =
            Run_Program("/bin/sh", {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", kExporter.string(),
                                    "listing", (dir / name).string()});
        EXPECT_EQ(run.status, 1) << run.err;
        // The message must quote the path and end with the system's "File too large".
        EXPECT_NE(run.err.find((dir / name).string() + "\": File too large"), std::string::npos)
            << run.err;
        if (in_place) {
            EXPECT_NE(run.err.find(in_place), std::string::npos) << run.err;
        }
    }
    // Nothing remains but the two names of the linked file.
    EXPECT_EQ(Names_In(dir.path()), (std::vector<std::string>{"linked.txt", "other.txt"}));
}

// The files we install are read only as ordinary files, never waited for: a default loader
// template that is a FIFO is refused at once, as a default map that is one is. A template the
// user names may be a FIFO, read as filters read one.
TEST(Cli, DefaultFilesAreNeverReadFromAFifoWhileTheUsersMayBe) {
    TempDir dir;
    fs::create_directories(dir / "bin" / "DATAS");
    // A copy of the exporter in dir/bin, so that its DATAS is dir/bin/DATAS, holding the real map
    // and a FIFO in the template's place.
    const fs::path exporter = dir / "bin" / "tavrin-export";
    fs::copy_file(kExporter, exporter);
    fs::copy_file(test::Datas_Dir() / "ZX_Original.Chr", dir / "bin" / "DATAS" / "ZX_Original.Chr");
    const fs::path fifo = dir / "bin" / "DATAS" / "Blank-LOADER.BIN";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto tmpl = Read_Bytes(test::Datas_Dir() / "Blank-LOADER.BIN");
    // Should the exporter open the FIFO, it gets the template and succeeds; otherwise, once the
    // exporter has ended, a reader lets the writer put the template in the pipe and end.
    const auto feed = [&] {
        return std::async(std::launch::async, [&] { Write_Bytes(fifo, tmpl); });
    };
    // A non-blocking reader lets the writer's open complete; get() then waits for the writer to
    // end before the reader is closed.
    const auto let_go = [&](std::future<void>& writer) {
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.get();
        close(reader);
    };
    // Both commands read the default template here, and each must refuse the FIFO without writing
    // OUTPUT.
    for (const char* command : {"loader", "wav"}) {
        SCOPED_TRACE(command);
        auto writer = feed();
        const auto run = Run_Program(exporter, {command, (dir / "out").string()});
        let_go(writer);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(fifo.string() + "\": it is a FIFO, not an ordinary file"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
    // Named with --template, the same FIFO is read, and the loader comes out as from the real
    // template.
    auto writer = feed();
    const auto run = Run_Program(exporter, {"loader", "--template", fifo.string(), "-"});
    let_go(writer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(As_Bytes(run.out), Loader_Bytes_For(Default_Map()));
}

// --map takes what OPEN takes: a C source that holds no set is text, read only with --raw, and a
// picture in another format than PNG is refused, --raw or not. (Our own C export is read back.)
TEST(Cli, AMapThatLooksLikeTextIsReadOnlyWithRaw) {
    TempDir dir;
    const std::string source = (dir / "set.c").string(), gif = (dir / "set.gif").string();
    // A C source over 600 bytes long with no byte data in it.
    std::string program = "/* Not a character set: no byte data. */\n";
    while (program.size() < 600)
        program += "int counter = 0; /* counts */\n";
    Write_Bytes(source, As_Bytes(program));
    const auto text = Read_Bytes(source);
    // What --raw must give: the text's first 512 bytes taken as a map.
    const std::vector<std::uint8_t> head(text.begin(), text.begin() + 512);
    auto picture = Pattern(600);
    // 600 bytes that begin with the GIF signature.
    std::ranges::copy(std::string_view("GIF89a"), picture.begin());
    Write_Bytes(gif, picture);
    const std::string piped(text.begin(), text.end());
    struct Case {
        std::vector<std::string> args; // OUTPUT is standard output
        std::string input;
        const char* error; // nullptr: the first 512 bytes of the text are the map
    };
    const char* const kAsText = "looks like a text file, not a character map; give --raw";
    const Case cases[] = {
        {{"bin", "--map", source, "-"}, "", kAsText},
        {{"bin", "--map", "-", "-"}, piped, kAsText},
        {{"bin", "--raw", "--map", source, "-"}, "", nullptr},
        {{"bin", "--map=-", "--raw", "-"}, piped, nullptr},
        {{"bin", "--map", gif, "--raw", "-"}, "", "only PNG pictures can be read; save it as PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto run = Run_Program(kExporter, c.args, {.input = c.input});
        if (c.error) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
            // Each refusal must be a single line, with nothing on standard output.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(As_Bytes(run.out), head);
        }
    }
}
