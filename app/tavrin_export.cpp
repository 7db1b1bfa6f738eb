// tavrin-export: the editor's exporters for build scripts.
#include "formats/formats.h"
#include "formats/line_number.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_source.h"
#include "formats/tape.h"
#include "model/charmap.h"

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
    "  tavrin-export -h | --help | -V | --version\n"
    "\n"
    "Writes the ZX81 character map as a BASIC listing that pokes it into 2000h (listing),\n"
    "a ready-to-load program file (loader), assembler or C source (asm, c), a picture of\n"
    "the 64 characters, 16 a row (png), the raw 512 bytes (bin), or the program file as a\n"
    "ZX81 tape recording for the EAR socket (wav). OUTPUT is written as given; - is\n"
    "standard output.\n"
    "\n"
    "  --map FILE        start from the ZX81's own set, then read FILE over it as the\n"
    "                    editor's OPEN does: any file this program writes (listing,\n"
    "                    program file, asm or c source, png picture at any scale up to\n"
    "                    64, tape recording in any sound format), else a raw map; - is\n"
    "                    standard input\n"
    "  --first-line TEXT number of the first listing line, read as the editor's input\n"
    "                    box reads it (default 8000; -32768..32767)\n"
    "  --template FILE   loader template instead of DATAS/Blank-LOADER.BIN\n"
    "  --label NAME      label of the set in assembler, name of the array in C\n"
    "                    (default charset)\n"
    "  --scale N         screen pixels a side for each pixel of the set, 1 to 16\n"
    "                    (default 4)\n"
    "  --name NAME       program name on tape (default: OUTPUT's name without its\n"
    "                    extension, in ZX81 characters; CHARSET when nothing is left)\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n";

// The command word, and the format it names (nullptr for listing and loader).
struct Command {
    std::string_view word;
    const FormatInfo* format = nullptr;
};

constexpr const char* kEveryCommand = "*";

// Which commands take an option: the words listed (separated by blanks, or kEveryCommand), and
// the formats whose FormatInfo flag is set, so that a format added there takes its options.
class Takes {
public:
    constexpr Takes(const char* words, bool FormatInfo::*flag = nullptr)
        : words_(words), flag_(flag) {}
    constexpr Takes(bool FormatInfo::*flag) : flag_(flag) {}

    bool operator()(const Command& command) const {
        if (flag_ && command.format && command.format->*flag_)
            return true;
        for (const auto word : std::views::split(words_, ' ')) {
            const std::string_view text(word.begin(), word.end());
            if (text == kEveryCommand || text == command.word)
                return true;
        }
        return false;
    }

private:
    std::string_view words_;
    bool FormatInfo::*flag_ = nullptr;
};

// The command line as given: each option's text (a flag's is "" once given), checked later.
struct Options {
    Command command;
    std::optional<std::string> map;
    std::optional<std::string> template_path;
    std::optional<std::string> first_line;
    std::optional<std::string> label;
    std::optional<std::string> scale;
    std::optional<std::string> name;
    std::optional<fs::path> output;
};

enum OptionValue { kFlag = no_argument, kValue = required_argument };

struct OptionRow {
    const char* name; // given as --name
    OptionValue value;
    Takes takes;
    std::optional<std::string> Options::*store; // the last one given wins
};

// Every option of every command. A new one is a row here, its member in Options, and its line in
// kUsage.
constexpr OptionRow kOptionRows[] = {
    {"map", kValue, kEveryCommand, &Options::map},
    {"first-line", kValue, "listing", &Options::first_line},
    {"template", kValue, {"loader", &FormatInfo::takes_template}, &Options::template_path},
    {"label", kValue, &FormatInfo::takes_label, &Options::label},
    {"scale", kValue, &FormatInfo::takes_scale, &Options::scale},
    {"name", kValue, &FormatInfo::takes_name, &Options::name},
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
    if (command.word != "listing" && command.word != "loader" && !command.format)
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
        if (!row->takes(command))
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

// --map: a file, or standard input for "-"; any file we write, or a raw map.
Status Read_Map(ModMain& state, const fs::path& map) {
    if (map != kStandardStream)
        return Open_Map_Source(map, state.CharMap);
    // One byte past the limit tells a picture that is too large from one that just fits.
    Bytes bytes;
    if (Status read = Read_Fd(STDIN_FILENO, "standard input", bytes, kMaxMapSourceBytes + 1); !read)
        return read;
    if (Status filled = Read_Map_Source(bytes, state.CharMap); !filled)
        return Status::Failure("Cannot read standard input: " + filled.error());
    return Status::Ok();
}

// The options of asm, c, png and wav, checked before anything is read: a bad value is a usage
// error, as an unknown option is.
std::optional<int> Format_Options(const Options& options, ExportOptions& out) {
    out.label = options.label.value_or(std::string(kDefaultLabel));
    if (Status label = Check_Label(out.label); !label)
        return Usage_Error(label.error());
    if (options.scale) {
        const std::string& text = *options.scale;
        const bool digits = !text.empty() && text.size() <= 2 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        const int scale = digits ? std::stoi(text) : 0;
        if (scale < kMinPngScale || scale > kMaxPngScale)
            return Usage_Error("scale \"" + text + "\" is not a whole number from " +
                               std::to_string(kMinPngScale) + " to " +
                               std::to_string(kMaxPngScale));
        out.scale = scale;
    }
    if (options.name) {
        std::vector<std::uint8_t> codes;
        if (Status name = Tape_Name(*options.name, codes); !name)
            return Usage_Error(name.error());
        out.tape_name = options.name;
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
    const FormatInfo* format = options.command.format;
    if (format) {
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

    ModMain state;
    if (Status status = Load_Original(state); !status)
        return File_Failure(status);
    if (options.map) {
        if (Status status = Read_Map(state, *options.map); !status)
            return File_Failure(status);
    }

    const fs::path template_path =
        options.template_path ? fs::path(*options.template_path) : Loader_Template_Path(state);
    Bytes bytes;
    if (format) {
        export_options.template_path = template_path;
        // Standard output has no name to give the program on tape.
        const fs::path named = *options.output == kStandardStream ? fs::path() : *options.output;
        if (Status made = Export_Bytes(format->format, state.CharMap, export_options, named, bytes);
            !made)
            return File_Failure(made);
    } else if (options.command.word == "listing") {
        const std::string text = Listing_Text(state.CharMap, first_line);
        bytes.assign(text.begin(), text.end());
    } else {
        Bytes tmpl;
        if (Status status = Read_Loader_Template(template_path, tmpl); !status)
            return File_Failure(status);
        if (Status status = Loader_Bytes(tmpl, state.CharMap, bytes); !status)
            return File_Failure(status);
    }
    const Status written = Write_Output(*options.output, bytes);
    return written ? kOk : File_Failure(written);
}

} // namespace

int main(int argc, char** argv) {
    Clean_Up_On_Signals();
    return Close_Standard_Output(Run(argc, argv));
}
