// Exports and the grid round trip, with the map and template the editor ships; the screen read
// from a program file.
#include "formats/display_file.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/show_program.h"
#include "model/charmap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavrin;

namespace {

// The editor's state with AppDir set to the parent of the data directory; if Load_Original fails,
// the map is filled with kMapSize bytes of 0x5A, so every benchmark still runs on a map of full
// size.
ModMain Loaded_State() {
    ModMain state;
    state.AppDir = fs::path(TAVRIN_DATAS_DIR).parent_path();
    if (!Load_Original(state))
        state.CharMap.assign(kMapSize, 0x5A);
    return state;
}

// The process id in the name keeps two benchmark processes running at once from writing the same
// scratch file.
fs::path Scratch_File(const char* name) {
    return fs::temp_directory_path() /
           (std::string("tavrin-bench-") + std::to_string(getpid()) + "-" + name);
}

void BM_ListingText(benchmark::State& run) {
    const ModMain state = Loaded_State();
    for (auto _ : run)
        benchmark::DoNotOptimize(Listing_Text(state.CharMap, 8000));
}
BENCHMARK(BM_ListingText);

void BM_LoaderBytes(benchmark::State& run) {
    const ModMain state = Loaded_State();
    Bytes tmpl;
    // Without the shipped template, a zeroed template of kMinTemplateSize bytes is used instead.
    if (!Read_File(Loader_Template_Path(state), tmpl))
        tmpl.assign(kMinTemplateSize, 0);
    Bytes out;
    for (auto _ : run) {
        benchmark::DoNotOptimize(Loader_Bytes(tmpl, state.CharMap, out).ok());
        // Keeps the written bytes live, so the work that fills out is not dropped.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LoaderBytes);

void BM_SaveListing(benchmark::State& run) {
    const ModMain state = Loaded_State();
    const fs::path out = Scratch_File("listing.txt");
    for (auto _ : run)
        benchmark::DoNotOptimize(Save_Listing(state.CharMap, out, 8000).ok());
    // Removed once, after the last timed call.
    fs::remove(out);
}
BENCHMARK(BM_SaveListing)->Unit(benchmark::kMicrosecond);

void BM_SaveLoader(benchmark::State& run) {
    const ModMain state = Loaded_State();
    const fs::path out = Scratch_File("Loader.p");
    for (auto _ : run)
        benchmark::DoNotOptimize(Save_Loader(state.CharMap, out, Loader_Template_Path(state)).ok());
    fs::remove(out);
}
BENCHMARK(BM_SaveLoader)->Unit(benchmark::kMicrosecond);

void BM_ShowThenStoreChar(benchmark::State& run) {
    ModMain state = Loaded_State();
    int c = 0;
    // Each iteration copies one character into the grid and stores it back, so the map is
    // rewritten with what it already held.
    for (auto _ : run) {
        Show_Char(state.Grid, state.CharMap, c);
        Store_Char(state.Grid, state.CharMap, c);
        // Cycles through every character and wraps: after kCharCount iterations c is back at 0.
        c = (c + 1) % kCharCount;
    }
    benchmark::DoNotOptimize(state.CharMap.data());
}
BENCHMARK(BM_ShowThenStoreChar);

// A show program whose screen is every code the screen shows, in turn.
Bytes Show_Program_File() {
    const ModMain state = Loaded_State();
    ScreenCodes codes{};
    for (std::size_t cell = 0; cell < codes.size(); ++cell)
        codes[cell] = static_cast<std::uint8_t>(cell % 128 < 64 ? cell % 128 : cell % 128 + 64);
    Bytes program;
    if (!Show_Program_Bytes(state.CharMap, codes, program))
        program.clear();
    return program;
}

void BM_ShowProgramBytes(benchmark::State& run) {
    const ModMain state = Loaded_State();
    // All codes are zero, from value-initialisation.
    const ScreenCodes codes{};
    Bytes out;
    for (auto _ : run) {
        benchmark::DoNotOptimize(Show_Program_Bytes(state.CharMap, codes, out).ok());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ShowProgramBytes)->Unit(benchmark::kMicrosecond);

// Opening a program file's screen: the file read, its system variables checked, the display file
// found through D_FILE and read.
void BM_OpenProgramScreen(benchmark::State& run) {
    const fs::path file = Scratch_File("screen.p");
    // The benchmark is skipped before its loop when the scratch file cannot be written.
    if (!Write_File(file, Show_Program_File())) {
        run.SkipWithError("cannot write the program file");
        return;
    }
    ScreenFile screen;
    for (auto _ : run)
        benchmark::DoNotOptimize(Open_Screen(file, screen).ok());
    fs::remove(file);
}
BENCHMARK(BM_OpenProgramScreen)->Unit(benchmark::kMicrosecond);

void BM_ReadProgramScreen(benchmark::State& run) {
    // The same program read from memory, so the file read and path handling are left out of the
    // time.
    const Bytes file = Show_Program_File();
    ScreenFile screen;
    for (auto _ : run)
        benchmark::DoNotOptimize(Read_Screen(file, screen).ok());
}
BENCHMARK(BM_ReadProgramScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
