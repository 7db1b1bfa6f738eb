// Reading back what we write: the tape recording of the ZX81's own set (our longest file to
// read back, 72 s of sound), and the listing and the assembler source, through the map source.
#include "formats/formats.h"
#include "formats/listing.h"
#include "formats/loader.h"
#include "formats/map_source.h"
#include "formats/tape_reader.h"
#include "model/charmap.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tavrin;

namespace {

Bytes Rom_Set() {
    Bytes map;
    if (!Read_File(fs::path(TAVRIN_DATAS_DIR) / "ZX_Original.Chr", map) || map.size() < kMapSize)
        map.assign(kMapSize, 0x5A);
    return map;
}

Bytes Exported(ExportFormat format) {
    ExportOptions options;
    options.template_path = fs::path(TAVRIN_DATAS_DIR) / "Blank-LOADER.BIN";
    Bytes out;
    if (!Export_Bytes(format, Rom_Set(), options, "charset", out))
        out.clear();
    return out;
}

void BM_DecodeTape(benchmark::State& run) {
    const Bytes wav = Exported(ExportFormat::Wav);
    TapeProgram tape;
    for (auto _ : run)
        benchmark::DoNotOptimize(Decode_Tape(wav, tape).ok());
    run.counters["sound_s"] = static_cast<double>(wav.size() - 44) / 2 / 22050;
}
BENCHMARK(BM_DecodeTape)->Unit(benchmark::kMillisecond);

void Read_Back(benchmark::State& run, const Bytes& bytes) {
    Bytes map(kMapSize);
    for (auto _ : run)
        benchmark::DoNotOptimize(Read_Map_Source(bytes, "", map).kind);
}

void BM_ReadListing(benchmark::State& run) {
    const std::string text = Listing_Text(Rom_Set(), 8000);
    Read_Back(run, Bytes(text.begin(), text.end()));
}
BENCHMARK(BM_ReadListing)->Unit(benchmark::kMicrosecond);

void BM_ReadAsmSource(benchmark::State& run) {
    Read_Back(run, Exported(ExportFormat::Asm));
}
BENCHMARK(BM_ReadAsmSource)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
