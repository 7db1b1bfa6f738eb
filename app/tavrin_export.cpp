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
#include <optional>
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
    "  tavrin-export --help | --version\n"
    "\n"
    "Writes the ZX81 character map as a BASIC listing that pokes it into 2000h (listing),\n"
    "a ready-to-load program file (loader), assembler or C source (asm, c), a picture of\n"
    "the 64 characters, 16 a row (png), the raw 512 bytes (bin), or the program file as a\n"
    "ZX81 tape recording for the EAR socket (wav). OUTPUT is written as given; - is\n"
    "standard output.\n"
    "\n"
    "  --map FILE        start from the ZX81's own set, then read FILE over it as the\n"
    "                    editor's OPEN does: any file this program writes (listing,\n"
    "                    program file, asm or c source, png picture at any scale, tape\n"
    "                    recording in any sound format), else a raw map; - is standard\n"
    "                    input\n"
    "  --first-line TEXT number of the first listing line, read as the editor's input\n"
    "                    box reads it (default 8000; -32768..32767)\n"
    "  --template FILE   loader template instead of DATAS/Blank-LOADER.BIN\n"
    "  --label NAME      label of the set in assembler, name of the array in C\n"
    "                    (default charset)\n"
    "  --scale N         screen pixels a side for each pixel of the set, 1 to 16\n"
    "                    (default 4)\n"
    "  --name NAME       program name on tape (default: OUTPUT's name in ZX81\n"
    "                    characters, or CHARSET)\n";

struct Options {
    std::string command;
    const FormatInfo* format = nullptr; // asm, c, png, bin, wav; nullptr: listing, loader
    std::optional<fs::path> map;
    std::optional<fs::path> template_path;
    std::string first_line = "8000";
    std::string label{kDefaultLabel};
    std::optional<std::string> scale;
    std::optional<std::string> name;
    std::optional<fs::path> output;
};

// Whether the command takes the option.
bool Takes(const Options& options, const std::string& name) {
    const FormatInfo* f = options.format;
    if (name == "--map")
        return true;
    if (name == "--first-line")
        return options.command == "listing";
    if (name == "--template")
        return options.command == "loader" || (f && f->takes_template);
    if (name == "--label")
        return f && f->takes_label;
    if (name == "--scale")
        return f && f->takes_scale;
    if (name == "--name")
        return f && f->takes_name;
    return false;
}

int Usage_Error(const std::string& problem) {
    std::fprintf(stderr, "tavrin-export: %s\n\n%s", problem.c_str(), kUsage);
    return kUsageError;
}

int File_Failure(const Status& status) {
    std::fprintf(stderr, "tavrin-export: %s\n", status.error().c_str());
    return kFileError;
}

// Returns the usage error's exit status, or nullopt when the arguments make sense.
std::optional<int> Parse(const std::vector<std::string_view>& args, Options& options) {
    if (args.empty())
        return Usage_Error("no command given");
    options.command = args[0];
    options.format = Find_Format(options.command);
    if (options.command != "listing" && options.command != "loader" && !options.format)
        return Usage_Error("unknown command \"" + options.command + "\"");

    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && arg.starts_with("--")) {
            std::string name(arg);
            std::optional<std::string> value;
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.erase(eq);
            }
            if (!Takes(options, name))
                return Usage_Error("unknown option \"" + name + "\" for " + options.command);
            if (!value) {
                if (i + 1 >= args.size())
                    return Usage_Error("option " + name + " needs a value");
                value = std::string(args[++i]);
            }
            if (name == "--map")
                options.map = *value;
            else if (name == "--template")
                options.template_path = *value;
            else if (name == "--first-line")
                options.first_line = *value;
            else if (name == "--label")
                options.label = *value;
            else if (name == "--scale")
                options.scale = *value;
            else
                options.name = *value;
            continue;
        }
        if (options.output)
            return Usage_Error("more than one OUTPUT given");
        if (arg.empty())
            return Usage_Error("OUTPUT is empty");
        options.output = fs::path(arg);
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

// --map: a file, or standard input for "-"; a raw map or a picture of one.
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
    if (Status label = Check_Label(options.label); !label)
        return Usage_Error(label.error());
    out.label = options.label;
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

int Run(const std::vector<std::string_view>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("tavrin-export %s\n", TAVRIN_VERSION);
        return kOk;
    }

    Options options;
    if (const auto usage = Parse(args, options))
        return *usage;

    ExportOptions export_options;
    if (options.format) {
        if (const auto usage = Format_Options(options, export_options))
            return *usage;
    }

    std::int16_t first_line = 0;
    if (options.command == "listing") {
        const auto line = First_Line_From_Answer(options.first_line);
        if (!line)
            return Usage_Error("first line \"" + options.first_line +
                               "\" is out of range (-32768 to 32767)");
        first_line = *line;
    }

    ModMain state;
    if (Status status = Load_Original(state); !status)
        return File_Failure(status);
    if (options.map) {
        if (Status status = Read_Map(state, *options.map); !status)
            return File_Failure(status);
    }

    Bytes bytes;
    if (options.format) {
        export_options.template_path = options.template_path.value_or(Loader_Template_Path(state));
        // Standard output has no name to give the program on tape.
        const fs::path named = *options.output == kStandardStream ? fs::path() : *options.output;
        if (Status made =
                Export_Bytes(options.format->format, state.CharMap, export_options, named, bytes);
            !made)
            return File_Failure(made);
    } else if (options.command == "listing") {
        const std::string text = Listing_Text(state.CharMap, first_line);
        bytes.assign(text.begin(), text.end());
    } else {
        Bytes tmpl;
        const fs::path template_path = options.template_path.value_or(Loader_Template_Path(state));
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
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return Close_Standard_Output(Run(args));
}
