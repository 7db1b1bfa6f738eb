// tavrin-export: the editor's exporters for build scripts.
#include "formats/display_file.h"
#include "formats/font_import.h"
#include "formats/font_source.h"
#include "formats/formats.h"
#include "formats/line_number.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_source.h"
#include "formats/screen_formats.h"
#include "formats/tape.h"
#include "model/charmap.h"
#include "model/zx81_charset.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <optional>
#include <ranges>
#include <span>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace tavrin;

namespace {

constexpr int kOk = 0;
constexpr int kFileError = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage:\n"
    "  tavrin-export listing [--map FILE] [--first-line TEXT] OUTPUT\n"
    "  tavrin-export loader [--map FILE] [--template FILE] OUTPUT\n"
    "  tavrin-export asm|c [--map FILE] [--label NAME] OUTPUT\n"
    "  tavrin-export png [--map FILE] [--scale N] OUTPUT\n"
    "  tavrin-export bin [--map FILE] OUTPUT\n"
    "  tavrin-export wav [--map FILE] [--template FILE] [--name NAME] OUTPUT\n"
    "  tavrin-export show [--map FILE] --screen FILE OUTPUT\n"
    "  tavrin-export wav [--map FILE] --screen FILE [--name NAME] OUTPUT\n"
    "  tavrin-export asm|c [--map FILE [--label NAME]] --screen FILE [--screen-label NAME] "
    "OUTPUT\n"
    "  tavrin-export png [--map FILE] --screen FILE [--scale N] OUTPUT\n"
    "  tavrin-export d81 --screen FILE OUTPUT\n"
    "  tavrin-export COMMAND [OPTIONS] --font FILE [FONT-OPTIONS] OUTPUT\n"
    "  tavrin-export -h | --help | -V | --version\n"
    "\n"
    "Writes the ZX81 character map as a BASIC listing that pokes it into 2000h (listing),\n"
    "a ready-to-load program file (loader), assembler or C source (asm, c), a picture of\n"
    "the 64 characters, 16 a row (png), the raw 512 bytes (bin), or the program file as a\n"
    "ZX81 tape recording for the EAR socket (wav). OUTPUT is written as given; - is\n"
    "standard output.\n"
    "\n"
    "With --screen, writes the ZX81 screen instead: a program file that installs the set\n"
    "and shows the screen on the ZX81 until a key is pressed (show), its tape recording\n"
    "(wav), the display file as assembler or C source, after the set when --map is given\n"
    "(asm, c), its picture in the set (png), or the display file itself (d81).\n"
    "\n"
    "  --map FILE        start from the ZX81's own set, then read FILE over it as the\n"
    "                    editor's OPEN does: any file this program writes (listing,\n"
    "                    program file, asm or c source, png picture at any scale up to\n"
    "                    64, tape recording in any sound format), else a raw map; - is\n"
    "                    standard input. Other pictures are refused, and so is a file\n"
    "                    that looks like text\n"
    "  --raw             read a --map FILE that looks like text as a raw map all the same\n"
    "  --screen FILE     the ZX81 screen: a display file (793 bytes, or with rows ended\n"
    "                    early), 768 codes, or a ZX81 program file (.P), whose display\n"
    "                    file is taken; - is standard input\n"
    "  --first-line TEXT number of the first listing line, read as the editor's input\n"
    "                    box reads it (default 8000; -32768..32767)\n"
    "  --template FILE   loader template instead of DATAS/Blank-LOADER.BIN\n"
    "  --label NAME      label of the set in assembler, name of the array in C\n"
    "                    (default charset)\n"
    "  --screen-label NAME\n"
    "                    label of the display file in assembler, name of its array in\n"
    "                    C (default dfile)\n"
    "  --scale N         screen pixels a side for each pixel of the set or the\n"
    "                    screen, 1 to 16 (default 4)\n"
    "  --name NAME       program name on tape (default: OUTPUT's name without its\n"
    "                    extension, in ZX81 characters; CHARSET when nothing is left,\n"
    "                    SCREEN with --screen)\n"
    "\n"
    "Every command that uses the set also takes a font to bring in over it, after\n"
    "--map, and then its FONT-OPTIONS:\n"
    "  --font FILE         each code takes FILE's glyph of the character it shows (38\n"
    "                      its A, 12 its pound sign); a code FILE lacks keeps its glyph\n"
    "  --font-format NAME  what FILE is, when its size fits more than one layout:\n"
    "                      spectrum, pc, c64, c64-lower, atari, zx81, zx81-rom, psf,\n"
    "                      bdf, pcf, truetype (default: recognised by content or size;\n"
    "                      an assembler or C source gives its bytes, taken by size)\n"
    "  --font-offset N     the font starts N bytes into FILE (decimal, or 0x1E00,\n"
    "                      $1E00, 1E00h)\n"
    "  --codes A-B         the codes FILE replaces: a range, one code, or all\n"
    "                      (default 11-63: the block graphics stay the ZX81's)\n"
    "\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n";

// The command word, and what it names: a command of the set (listing, loader or a format), and
// with --screen a format of the screen; either may be missing.
struct Command {
    std::string_view word;
    bool of_set = false;
    const FormatInfo* format = nullptr; // nullptr for listing and loader
    const ScreenFormatInfo* screen_format = nullptr;
};

constexpr const char* kEveryCommand = "*";

// Which commands take an option, among the set's (Info: FormatInfo) or the screen's
// (ScreenFormatInfo): the words listed (separated by blanks, or kEveryCommand), and the formats
// whose Info flag is set, so that a format added there takes its options.
template <class Info> class Takes {
public:
    constexpr Takes(const char* words = "", bool Info::*flag = nullptr)
        : words_(words), flag_(flag) {}
    constexpr Takes(bool Info::*flag) : flag_(flag) {}

    bool operator()(std::string_view command, const Info* format) const {
        if (flag_ && format && format->*flag_)
            return true;
        for (const auto word : std::views::split(words_, ' ')) {
            const std::string_view text(word.begin(), word.end());
            if (text == kEveryCommand || text == command)
                return true;
        }
        return false;
    }

private:
    std::string_view words_;
    bool Info::*flag_ = nullptr;
};

// The command line as given: each option's text (a flag's is "" once given), checked later.
struct Options {
    Command command;
    std::optional<std::string> map;
    std::optional<std::string> raw;
    std::optional<std::string> template_path;
    std::optional<std::string> first_line;
    std::optional<std::string> label;
    std::optional<std::string> scale;
    std::optional<std::string> name;
    std::optional<std::string> screen;
    std::optional<std::string> screen_label;
    std::optional<std::string> font;
    std::optional<std::string> font_format;
    std::optional<std::string> font_offset;
    std::optional<std::string> codes;
    std::optional<fs::path> output;
};

enum OptionValue { kFlag = no_argument, kValue = required_argument };

struct OptionRow {
    const char* name; // given as --name
    OptionValue value;
    Takes<FormatInfo> takes;                    // by the set's commands
    Takes<ScreenFormatInfo> with_screen;        // by the screen's, given --screen
    std::optional<std::string> Options::*store; // the last one given wins

    bool Taken_By(const Command& command, bool screen) const {
        return screen ? command.screen_format && with_screen(command.word, command.screen_format)
                      : command.of_set && takes(command.word, command.format);
    }
};

// Every option of every command. A new one is a row here, its member in Options, and its line in
// kUsage.
constexpr OptionRow kOptionRows[] = {
    {"map", kValue, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::map},
    {"raw", kFlag, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::raw},
    {"first-line", kValue, "listing", {}, &Options::first_line},
    {"template", kValue, {"loader", &FormatInfo::takes_template}, {}, &Options::template_path},
    // With --screen, the set's label where the set is written too (asm, c with --map).
    {"label", kValue, &FormatInfo::takes_label, &ScreenFormatInfo::takes_label, &Options::label},
    {"scale", kValue, &FormatInfo::takes_scale, &ScreenFormatInfo::takes_scale, &Options::scale},
    {"name", kValue, &FormatInfo::takes_name, &ScreenFormatInfo::takes_name, &Options::name},
    {"screen", kValue, {}, kEveryCommand, &Options::screen},
    {"screen-label", kValue, {}, &ScreenFormatInfo::takes_label, &Options::screen_label},
    // A font changes the set: every command that uses the set takes one.
    {"font", kValue, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::font},
    {"font-format", kValue, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::font_format},
    {"font-offset", kValue, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::font_offset},
    {"codes", kValue, kEveryCommand, &ScreenFormatInfo::takes_map, &Options::codes},
};

// getopt_long's code for row i: past every character, so that an unknown short option's
// character is told apart from a row.
constexpr int kFirstRowCode = 0x100;

int Usage_Error(const std::string& problem) {
    std::fprintf(stderr, "tavrin-export: %s\n\n%s", problem.c_str(), kUsage);
    return kUsageError;
}

int File_Failure(const Status& status) {
    std::fprintf(stderr, "tavrin-export: %s\n", status.error().c_str());
    return kFileError;
}

// An argument that is no option: OUTPUT, given once.
std::optional<int> Take_Output(std::string_view arg, Options& options) {
    if (options.output)
        return Usage_Error("more than one OUTPUT given");
    if (arg.empty())
        return Usage_Error("OUTPUT is empty");
    options.output = fs::path(arg);
    return std::nullopt;
}

// The option as the user wrote it, without its "=value", from what getopt_long has just returned
// (code) and where it has stopped (next): the argument before next, or the one before that when
// the value came as an argument of its own.
std::string Option_Word(char* const* words, int next, int code) {
    if (code == '?' && optopt != 0 && optopt < kFirstRowCode)
        return std::string("-") + static_cast<char>(optopt); // an unknown short option
    const char* word = words[next - 1];
    if (code >= kFirstRowCode && optarg == word)
        word = words[next - 2];
    const std::string_view text(word);
    return std::string(text.substr(0, text.find('=')));
}

// argv as main has it; returns the usage error's exit status, or nullopt when the arguments make
// sense.
std::optional<int> Parse(int argc, char** argv, Options& options) {
    if (argc < 2)
        return Usage_Error("no command given");
    Command& command = options.command;
    command.word = argv[1];
    command.format = Find_Format(command.word);
    command.of_set = command.word == "listing" || command.word == "loader" || command.format;
    command.screen_format = Find_Screen_Format(command.word);
    if (!command.of_set && !command.screen_format)
        return Usage_Error("unknown command \"" + std::string(command.word) + "\"");

    std::vector<option> long_options;
    for (std::size_t i = 0; i < std::size(kOptionRows); ++i)
        long_options.push_back({kOptionRows[i].name, kOptionRows[i].value, nullptr,
                                kFirstRowCode + static_cast<int>(i)});
    long_options.push_back({});

    // The command word stands where getopt_long expects the program's name, so options come only
    // after it. "-": every argument in its order (OUTPUT is code 1), even under POSIXLY_CORRECT;
    // ":": a missing value is told from an unknown option.
    const int count = argc - 1;
    char** const words = argv + 1;
    opterr = 0;
    optind = 1;
    for (;;) {
        const int code = getopt_long(count, words, "-:", long_options.data(), nullptr);
        if (code == -1)
            break;
        if (code == 1) {
            if (const auto usage = Take_Output(optarg, options))
                return usage;
            continue;
        }
        const int row_code = code == '?' || code == ':' ? optopt : code;
        const std::string word = Option_Word(words, optind, code);
        const OptionRow* row =
            row_code >= kFirstRowCode ? &kOptionRows[row_code - kFirstRowCode] : nullptr;
        // Only whole names: a shortened one would change meaning as options are added.
        if (!row || word != "--" + std::string(row->name))
            return Usage_Error("unknown option \"" + word + "\" for " + std::string(command.word));
        // Whether --screen is given is known only at the end: an option is taken here when some
        // form of the command takes it, and checked against the form once all are read.
        if (!row->Taken_By(command, false) && !row->Taken_By(command, true))
            return Usage_Error("option " + word + " does not apply to " +
                               std::string(command.word));
        if (code == ':')
            return Usage_Error("option " + word + " needs a value");
        if (code == '?')
            return Usage_Error("option " + word + " takes no value");
        options.*row->store = optarg ? optarg : "";
    }
    // After "--", every argument is an OUTPUT.
    for (int i = optind; i < count; ++i) {
        if (const auto usage = Take_Output(words[i], options))
            return usage;
    }
    if (!options.output)
        return Usage_Error("no OUTPUT given");

    const bool screen = options.screen.has_value();
    const std::string form = std::string(command.word) + (screen ? " with" : " without");
    if (!screen && !command.of_set)
        return Usage_Error(std::string(command.word) + " needs --screen FILE");
    for (const OptionRow& row : kOptionRows) {
        if (options.*row.store && !row.Taken_By(command, screen))
            return Usage_Error("option --" + std::string(row.name) + " does not apply to " + form +
                               " --screen");
    }
    if (screen && options.label && !options.map)
        return Usage_Error("option --label names the set, which " + std::string(command.word) +
                           " writes only with --map");
    if (options.map && options.screen && *options.map == "-" && *options.screen == "-")
        return Usage_Error("--map and --screen cannot both read standard input");
    return std::nullopt;
}

// The temporary file beside OUTPUT while it exists, for the signal handler.
Temp_Note g_temp;

// Async-signal-safe: removes the temporary file, then ends as the signal would have.
extern "C" void Remove_Temp_And_End(int signal_number) {
    Remove_Noted_Temp(g_temp);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void Clean_Up_On_Signals() {
    struct sigaction action {};
    action.sa_handler = Remove_Temp_And_End;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
}

constexpr std::string_view kStandardStream = "-";

// --map: a file, or standard input for "-", read as the editor's OPEN reads it.
Map_Read Read_Map(ModMain& state, const fs::path& map, const Map_Source_Options& options) {
    if (map != kStandardStream)
        return Open_Map_Source(map, state.CharMap, options);
    // One byte past the limit tells a picture that is too large from one that just fits.
    Bytes bytes;
    if (Status read = Read_Fd(STDIN_FILENO, "standard input", bytes, kMaxMapSourceBytes + 1); !read)
        return {Map_Read_Kind::Failed, std::move(read)};
    return Read_Map_Source(bytes, {}, state.CharMap, options);
}

// The options' values, checked before anything is read: a bad value is a usage error, as an
// unknown option is.
std::optional<int> Label_Option(const std::optional<std::string>& given, std::string_view fallback,
                                std::string& out) {
    out = given.value_or(std::string(fallback));
    if (Status label = Check_Label(out); !label)
        return Usage_Error(label.error());
    return std::nullopt;
}

std::optional<int> Scale_Option(const std::optional<std::string>& given, int& out) {
    if (!given)
        return std::nullopt;
    const std::string& text = *given;
    const bool digits = !text.empty() && text.size() <= 2 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int scale = digits ? std::stoi(text) : 0;
    if (scale < kMinPngScale || scale > kMaxPngScale)
        return Usage_Error("scale \"" + text + "\" is not a whole number from " +
                           std::to_string(kMinPngScale) + " to " + std::to_string(kMaxPngScale));
    out = scale;
    return std::nullopt;
}

std::optional<int> Name_Option(const std::optional<std::string>& given,
                               std::optional<std::string>& out) {
    if (!given)
        return std::nullopt;
    std::vector<std::uint8_t> codes;
    if (Status name = Tape_Name(*given, codes); !name)
        return Usage_Error(name.error());
    out = given;
    return std::nullopt;
}

// asm, c, png and wav of the set.
std::optional<int> Format_Options(const Options& options, ExportOptions& out) {
    if (const auto usage = Label_Option(options.label, kDefaultLabel, out.label))
        return usage;
    if (const auto usage = Scale_Option(options.scale, out.scale))
        return usage;
    return Name_Option(options.name, out.tape_name);
}

// The screen's formats: asm and c write the set too when --map is given.
std::optional<int> Screen_Options(const Options& options, ScreenExportOptions& out) {
    if (const auto usage = Label_Option(options.screen_label, kDefaultScreenLabel, out.label))
        return usage;
    if (options.map && options.command.screen_format->takes_label) {
        std::string set_label;
        if (const auto usage = Label_Option(options.label, kDefaultLabel, set_label))
            return usage;
        if (Status labels = Check_Labels(set_label, out.label); !labels)
            return Usage_Error(labels.error());
        out.set_label = set_label;
    }
    if (const auto usage = Scale_Option(options.scale, out.scale))
        return usage;
    return Name_Option(options.name, out.tape_name);
}

// --screen: a file, or standard input for "-". Codes the screen cannot show are told on stderr,
// and the run goes on with spaces in their place, as the editor does.
Status Read_Screen_Option(const fs::path& path, ScreenFile& out) {
    Status read = Status::Ok();
    if (path != kStandardStream) {
        read = Open_Screen(path, out);
    } else {
        Bytes bytes;
        read = Read_Fd(STDIN_FILENO, "standard input", bytes);
        if (read)
            read = Read_Screen(bytes, out, "standard input");
    }
    if (read && out.unshown > 0)
        std::fprintf(stderr, "tavrin-export: %s: %s\n",
                     path == kStandardStream ? "standard input" : path.c_str(),
                     Screen_Read_Note(out).c_str());
    return read;
}

// What --font asks for, checked before anything is read.
struct FontRequest {
    fs::path path;
    FontOptions read;
    CodeRange codes;
};

std::optional<int> Font_Request(const Options& options, std::optional<FontRequest>& out) {
    if (!options.font) {
        for (const auto& [given, word] : {std::pair{&options.font_format, "--font-format"},
                                          std::pair{&options.font_offset, "--font-offset"},
                                          std::pair{&options.codes, "--codes"}})
            if (*given)
                return Usage_Error(std::string("option ") + word + " goes with --font");
        return std::nullopt;
    }
    FontRequest request;
    request.path = *options.font;
    if (options.font_format) {
        request.read.format = Find_Font_Format(*options.font_format);
        if (!request.read.format) {
            std::string names;
            for (const FontFormat& format : Font_Formats())
                names += (names.empty() ? "" : ", ") + std::string(format.name);
            return Usage_Error("font format \"" + *options.font_format + "\" is none of " + names);
        }
    }
    if (options.font_offset) {
        const auto offset = Parse_Font_Offset(*options.font_offset);
        if (!offset)
            return Usage_Error("font offset \"" + *options.font_offset +
                               "\" is not a number of bytes (decimal, or 0x1E00, $1E00, 1E00h)");
        request.read.offset = *offset;
    }
    if (options.codes) {
        const auto codes = Parse_Code_Range(*options.codes);
        if (!codes)
            return Usage_Error("codes \"" + *options.codes +
                               "\" are not a range of 0 to 63 (11-63), one code or all");
        request.codes = *codes;
    }
    out = std::move(request);
    return std::nullopt;
}

// --font over the map. A size that fits more than one layout is the user's to settle, as a
// usage error; what the font lacks is told on stderr and the run goes on.
std::optional<int> Import_Font_File(const FontRequest& request, ModMain& state) {
    Bytes bytes;
    if (Status read = Read_Font_File(request.path, bytes); !read)
        return File_Failure(read);
    std::vector<const FontFormat*> found;
    if (!request.read.format && Font_Candidates(bytes, request.read.offset, found) &&
        found.size() > 1) {
        std::string names;
        for (const FontFormat* format : found)
            names += (names.empty() ? "" : ", ") + std::string(format->name);
        return Usage_Error("font \"" + request.path.string() + "\" could be any of " + names +
                           ": choose one with --font-format");
    }
    Font font;
    FontImport result;
    if (Status read = Read_Font(bytes, request.read, font, request.path); !read)
        return File_Failure(read);
    if (Status imported = Import_Font(font, state.CharMap, request.codes, result); !imported)
        return File_Failure(imported);
    state.CharMap = std::move(result.map);
    if (!result.missing.empty()) {
        std::string codes;
        for (const int code : result.missing)
            codes += (codes.empty() ? "" : ", ") + std::to_string(code) + " " +
                     std::string(ZX81_Char_Name(code));
        std::fprintf(
            stderr,
            "tavrin-export: \"%s\" has no glyph for %s; those codes are left as they were\n",
            request.path.c_str(), codes.c_str());
    }
    return std::nullopt;
}

// Every command ends here: the bytes go to standard output for "-", otherwise to the file, under
// the editor's write rules (a FIFO is waited for, as `cat > fifo` would).
Status Write_Output(const fs::path& output, std::span<const std::uint8_t> bytes) {
    if (output == kStandardStream)
        return Write_Fd(STDOUT_FILENO, "standard output", bytes);
    return Write_File(output, bytes, {.temp_note = &g_temp});
}

// Standard output is checked at close, as the GNU tools do: buffered text that cannot be
// written (`--help > /dev/full`) fails the run.
int Close_Standard_Output(int status) {
    const bool pending = __fpending(stdout) != 0;
    const bool failed_before = std::ferror(stdout) != 0;
    const bool closed = std::fclose(stdout) == 0;
    const int error = errno;
    // EBADF with nothing to write: standard output was closed from the start, and never needed.
    if (!failed_before && (closed || (error == EBADF && !pending)))
        return status;
    if (status == kOk) {
        std::fprintf(stderr, "tavrin-export: Cannot write standard output: %s\n",
                     closed ? "write error" : std::strerror(error));
        status = kFileError;
    }
    return status;
}

int Run(int argc, char** argv) {
    const std::string_view alone = argc == 2 ? argv[1] : "";
    if (alone == "--help" || alone == "-h") {
        std::fputs(kUsage, stdout);
        return kOk;
    }
    if (alone == "--version" || alone == "-V") {
        std::printf("tavrin-export %s\n", TAVRIN_VERSION);
        return kOk;
    }

    Options options;
    if (const auto usage = Parse(argc, argv, options))
        return *usage;

    ExportOptions export_options;
    ScreenExportOptions screen_options;
    const FormatInfo* format = options.command.format;
    if (options.screen) {
        if (const auto usage = Screen_Options(options, screen_options))
            return *usage;
    } else if (format) {
        if (const auto usage = Format_Options(options, export_options))
            return *usage;
    }

    std::int16_t first_line = 0;
    if (options.command.word == "listing") {
        const std::string text = options.first_line.value_or("8000");
        const auto line = First_Line_From_Answer(text);
        if (!line)
            return Usage_Error("first line \"" + text + "\" is out of range (-32768 to 32767)");
        first_line = *line;
    }
    std::optional<FontRequest> font;
    if (const auto usage = Font_Request(options, font))
        return *usage;

    ModMain state;
    if (Status status = Load_Original(state); !status)
        return File_Failure(status);
    if (options.map) {
        const Map_Read read =
            Read_Map(state, *options.map, {.allow_text = options.raw.has_value()});
        if (read.kind == Map_Read_Kind::Text)
            return File_Failure(Status::Failure(
                read.status.error() + "; give --raw to read it as raw bytes all the same"));
        if (!read)
            return File_Failure(read.status);
    }
    if (font) {
        if (const auto failed = Import_Font_File(*font, state))
            return *failed;
    }

    const fs::path template_path = options.template_path ? fs::path(*options.template_path)
                                                         : Loader_Template_Path(Executable_Dir());
    // The files we install are never read from a FIFO or a device, which could keep us waiting
    // or feed us without end; a file the user names may be one, as filters take them.
    const Read_Options template_read{.ordinary_only = !options.template_path};
    // Standard output has no name to give the program on tape.
    const fs::path named = *options.output == kStandardStream ? fs::path() : *options.output;
    Bytes bytes;
    if (options.screen) {
        ScreenFile screen;
        if (Status status = Read_Screen_Option(*options.screen, screen); !status)
            return File_Failure(status);
        if (Status made = Screen_Export_Bytes(options.command.screen_format->format, state.CharMap,
                                              screen.codes, screen_options, named, bytes);
            !made)
            return File_Failure(made);
    } else if (format) {
        export_options.template_path = template_path;
        export_options.template_read = template_read;
        if (Status made = Export_Bytes(format->format, state.CharMap, export_options, named, bytes);
            !made)
            return File_Failure(made);
    } else if (options.command.word == "listing") {
        const std::string text = Listing_Text(state.CharMap, first_line);
        bytes.assign(text.begin(), text.end());
    } else {
        Bytes tmpl;
        if (Status status = Read_Loader_Template(template_path, tmpl, template_read); !status)
            return File_Failure(status);
        if (Status status = Loader_Bytes(tmpl, state.CharMap, bytes); !status)
            return File_Failure(status);
    }
    const Status written = Write_Output(*options.output, bytes);
    return written ? kOk : File_Failure(written);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGXFSZ, SIG_IGN); // past `ulimit -f` a write fails, and is cleaned up, instead
    Clean_Up_On_Signals();
    return Close_Standard_Output(Run(argc, argv));
}
