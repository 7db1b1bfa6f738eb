// The editor window, headless: a cell click and the common refresh through to the repaint,
// and start-up to the first shown window against an empty window, each start-up in a
// process of its own.
#include "bench/bench_window.h"
#include "ui/grid_view.h"
#include "ui/udg.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr char kChildFlag[] = "--startup-child=";

using tavrin::bench::Default_Map;
using tavrin::bench::Show_And_Wait;

// The child's whole life: start, show the window, stop.
int Startup_Child(int argc, char** argv, const char* which) {
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (std::strcmp(which, "udg") == 0) {
        window = std::make_unique<tavrin::UDG>(Default_Map());
    } else {
        window = std::make_unique<QWidget>();
        window->resize(373, 352);
        // The cost of the first text on screen (the font set-up) on its own.
        if (std::strcmp(which, "label") == 0)
            new QLabel(QStringLiteral("Current char. :"), window.get());
    }
    Show_And_Wait(*window);
    std::fflush(nullptr);
    _exit(0); // what follows the first shown window is not start-up
}

void Start_Up(benchmark::State& st, const char* which) {
    const std::string flag = std::string(kChildFlag) + which;
    long peak_kib = 0;
    for (auto _ : st) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/proc/self/exe", "bench_ui", flag.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            st.SkipWithError("the child did not start");
            return;
        }
        peak_kib = std::max(peak_kib, usage.ru_maxrss);
    }
    st.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}
BENCHMARK_CAPTURE(Start_Up, empty_window, "empty")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(Start_Up, one_label, "label")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(Start_Up, udg, "udg")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// One editor window for the in-process measures.
struct Window {
    Window() : udg(Default_Map()) {
        udg.Set_Message_Sink([](const QString&) {});
        Show_And_Wait(udg);
    }
    tavrin::UDG udg;
};

// Toggle, store, one caption, the preview and one thumbnail, then the repaint they ask for.
void Cell_Click(benchmark::State& st) {
    Window w;
    w.udg.Toolbar1_ButtonClick(38 + 1);
    QWidget* cell = w.udg.findChild<tavrin::PixelCell*>(QStringLiteral("Pixel(27)"));
    for (auto _ : st) {
        QTest::mouseClick(cell, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Cell_Click)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// An editing command that changes the current character: INV and its refresh.
void Refresh_After_Inv(benchmark::State& st) {
    Window w;
    w.udg.Toolbar1_ButtonClick(38 + 1);
    for (auto _ : st) {
        w.udg.Toolbar2_ButtonClick(10); // INV
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Refresh_After_Inv)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The worst case of the common refresh: every character changed, as after OPEN (the map
// replaced as one step, the views told, then the refresh).
void Refresh_Whole_Map(benchmark::State& st) {
    Window w;
    const tavrin::Bytes original = w.udg.Doc().Map();
    tavrin::Bytes inverted = original;
    for (auto& b : inverted)
        b ^= 0xFF;
    bool inverse = false;
    for (auto _ : st) {
        inverse = !inverse;
        w.udg.Doc().Replace_Map(inverse ? inverted : original, QStringLiteral("Open"));
        w.udg.init_ascii(64);
        w.udg.Paint_Char();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Refresh_Whole_Map)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0)
        return Startup_Child(argc, argv, argv[1] + std::strlen(kChildFlag));

    return tavrin::bench::Run_Benchmarks(argc, argv);
}
