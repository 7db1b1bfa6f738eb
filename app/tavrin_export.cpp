// tavrin-export: the editor's exporters for build scripts.
#include "export/line_number.h"
#include "export/listing.h"
#include "export/loader.h"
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
    "  tavrin-export --help | --version\n"
    "\n"
    "Writes the ZX81 character map as a BASIC listing that pokes it into 2000h (listing)\n"
    "or as a ready-to-load program file (loader). OUTPUT is written as given; - is\n"
    "standard output.\n"
    "\n"
    "  --map FILE        start from the ZX81's own set, then read FILE over it as the\n"
    "                    editor's OPEN does; - is standard input\n"
    "  --first-line TEXT number of the first listing line, read as the editor's input\n"
    "                    box reads it (default 8000; -32768..32767)\n"
    "  --template FILE   loader template instead of DATAS/Blank-LOADER.BIN\n";

struct Options {
    std::string command;
    std::optional<fs::path> map;
    std::optional<fs::path> template_path;
    std::string first_line = "8000";
    std::optional<fs::path> output;
};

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
    if (options.command != "listing" && options.command != "loader")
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
            const bool known = name == "--map" || name == "--template" || name == "--first-line";
            if (!known || (name == "--template" && options.command != "loader") ||
                (name == "--first-line" && options.command != "listing"))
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
            else
                options.first_line = *value;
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

// --map: a file, or standard input for "-".
Status Read_Map(ModMain& state, const fs::path& map) {
    if (map == kStandardStream)
        return Open_Map_Fd(state, STDIN_FILENO, "standard input");
    return Open_Map(state, map);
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
    if (options.command == "listing") {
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
