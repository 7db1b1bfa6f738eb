#pragma once

// What the benchmarks of the editor window share: the default map, a window shown and painted,
// and a main that runs them headless.
#include "model/charmap.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace tavrin::bench {

// Where the build put DATAS/.
inline std::filesystem::path App_Dir() {
    return std::filesystem::path(TAVRIN_DATAS_DIR).parent_path();
}

// The ZX81's own set.
inline Bytes Default_Map() {
    Bytes map;
    if (!Read_Original(App_Dir(), map).ok())
        std::abort();
    return map;
}

inline void Show_And_Wait(QWidget& w) {
    w.show();
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // the first paint
}

inline int Run_Benchmarks(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tavrin::bench
