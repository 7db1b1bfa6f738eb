// Editing with its history, headless: a cell click with its undo step and repaint, the undo of
// NEW, a drag stroke over all 64 cells, and the memory that ten thousand steps take.
#include "bench/bench_window.h"
#include "ui/grid_view.h"
#include "ui/udg.h"

#include <QApplication>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <vector>

namespace {

// Toolbar2 positions.
constexpr int kNew = 1, kInv = 10;

struct Window {
    Window() {
        udg = std::make_unique<tavrin::UDG>(tavrin::bench::Default_Map());
        udg->Set_Message_Sink([](const QString&) {});
        tavrin::bench::Show_And_Wait(*udg);
        udg->Toolbar1_ButtonClick(38 + 1);
    }
    QPoint Centre(int k) const {
        auto* cell = udg->findChild<tavrin::PixelCell*>(QStringLiteral("Pixel(%1)").arg(k));
        return cell->mapTo(udg.get(), cell->rect().center());
    }
    QUndoStack& Stack() { return *udg->Doc().Undo_Stack(); }

    std::unique_ptr<tavrin::UDG> udg;
};

// A real click: the toggle pushed as a step, every view updated, the repaint done.
void Cell_Click_With_Undo_Step(benchmark::State& st) {
    Window w;
    QWidget* cell = w.udg->findChild<tavrin::PixelCell*>(QStringLiteral("Pixel(27)"));
    for (auto _ : st) {
        QTest::mouseClick(cell, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    st.counters["steps"] = w.Stack().count();
}
BENCHMARK(Cell_Click_With_Undo_Step)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The whole map put back as it was before NEW, with every view.
void Undo_New(benchmark::State& st) {
    Window w;
    for (int c = 0; c < 64; ++c) {
        w.udg->Toolbar1_ButtonClick(c + 1);
        w.udg->Toolbar2_ButtonClick(kInv);
    }
    w.udg->Toolbar2_ButtonClick(kNew);
    for (auto _ : st) {
        w.Stack().undo();
        QCoreApplication::processEvents();
        st.PauseTiming();
        w.Stack().redo();
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(Undo_New)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Press, a move into each of the other 63 cells, release: one step, every view live.
void Drag_Stroke_64_Cells(benchmark::State& st) {
    Window w;
    std::vector<QPoint> path;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            path.push_back(w.Centre(8 * row + (row % 2 ? 7 - col : col)));
    QWindow* window = w.udg->windowHandle();
    for (auto _ : st) {
        QTest::mousePress(window, Qt::LeftButton, {}, path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::mouseMove(window, path[i]);
        QTest::mouseRelease(window, Qt::LeftButton, {}, path.back());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Drag_Stroke_64_Cells)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// What the history holds after ten thousand single-cell steps, on the heap.
void Memory_Of_10000_Steps(benchmark::State& st) {
    Window w;
    double mib = 0;
    for (auto _ : st) {
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 10000; ++i)
            w.udg->Pixel_Click(i % 64);
        QCoreApplication::processEvents();
        mib = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        st.PauseTiming();
        w.Stack().clear();
        st.ResumeTiming();
    }
    st.counters["MiB"] = mib;
}
BENCHMARK(Memory_Of_10000_Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return tavrin::bench::Run_Benchmarks(argc, argv);
}
