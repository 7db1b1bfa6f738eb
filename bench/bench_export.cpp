// Exports and the grid round trip, with the map and template the editor ships.
#include "formats/listing.h"
#include "formats/loader.h"
#include "model/charmap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavrin;

namespace {

const fs::path kAppDir = fs::path(TAVRIN_DATAS_DIR).parent_path();

ModMain Loaded_State() {
    ModMain state;
    if (!Load_Original(state, kAppDir))
        state.CharMap.assign(kMapSize, 0x5A);
    return state;
}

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
    if (!Read_File(Loader_Template_Path(kAppDir), tmpl))
        tmpl.assign(kMinTemplateSize, 0);
    Bytes out;
    for (auto _ : run) {
        benchmark::DoNotOptimize(Loader_Bytes(tmpl, state.CharMap, out).ok());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LoaderBytes);

void BM_SaveListing(benchmark::State& run) {
    const ModMain state = Loaded_State();
    const fs::path out = Scratch_File("listing.txt");
    for (auto _ : run)
        benchmark::DoNotOptimize(Save_Listing(state.CharMap, out, 8000).ok());
    fs::remove(out);
}
BENCHMARK(BM_SaveListing)->Unit(benchmark::kMicrosecond);

void BM_SaveLoader(benchmark::State& run) {
    const ModMain state = Loaded_State();
    const fs::path out = Scratch_File("Loader.p");
    for (auto _ : run)
        benchmark::DoNotOptimize(
            Save_Loader(state.CharMap, out, Loader_Template_Path(kAppDir)).ok());
    fs::remove(out);
}
BENCHMARK(BM_SaveLoader)->Unit(benchmark::kMicrosecond);

void BM_ShowThenStoreChar(benchmark::State& run) {
    ModMain state = Loaded_State();
    EditGrid grid;
    int c = 0;
    for (auto _ : run) {
        Show_Char(grid, state.CharMap, c);
        Store_Char(grid, state.CharMap, c);
        c = (c + 1) % kCharCount;
    }
    benchmark::DoNotOptimize(state.CharMap.data());
}
BENCHMARK(BM_ShowThenStoreChar);

} // namespace

BENCHMARK_MAIN();
