// tavrin-export: the editor's exporters for build scripts.
#include "export/line_number.h"
#include "export/listing.h"
#include "export/loader.h"
#include "model/charmap.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
    "or as a ready-to-load program file (loader). OUTPUT is written as given.\n"
    "\n"
    "  --map FILE        start from the ZX81's own set, then read FILE over it as the\n"
    "                    editor's OPEN does\n"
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

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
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
        if (Status status = Open_Map(state, *options.map); !status)
            return File_Failure(status);
    }

    const Status written =
        options.command == "listing"
            ? Save_Listing(state.CharMap, *options.output, first_line)
            : Save_Loader(state.CharMap, *options.output,
                          options.template_path.value_or(Loader_Template_Path(state)));
    return written ? kOk : File_Failure(written);
}
