// The ZX81 screen window, headless: the picture drawn in the model, a map edit through to the
// window's repaint at 2x, undo of a screen step, and opening the window.
#include "bench/bench_window.h"
#include "model/zx81_screen.h"
#include "ui/document.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_view.h"
#include "ui/screen_window.h"

#include <QApplication>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using tavrin::bench::App_Dir;
using tavrin::bench::Default_Map;
using tavrin::bench::Show_And_Wait;

// The whole 256 x 192 picture from the map and 768 codes.
void Render_Whole_Screen(benchmark::State& st) {
    const tavrin::Bytes map = Default_Map();
    const tavrin::ScreenText text;
    tavrin::ScreenBits bits{};
    for (auto _ : st) {
        tavrin::Render_Screen(map, text.Codes(), bits);
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(Render_Whole_Screen)->Unit(benchmark::kMicrosecond);

// A screen window shown at 2x on the ZX81's own set, with the documents it shows.
struct Shown_Screen {
    tavrin::Document document{Default_Map()};
    tavrin::ScreenDocument screen{document};
    tavrin::ScreenFiles files{screen, document, nullptr};
    tavrin::ScreenWindow window{document, screen, files, App_Dir()};
    Shown_Screen() {
        window.Set_Zoom(2);
        Show_And_Wait(window);
    }
};

// One character changes as an edit changes it (an undoable step), and the window shows it:
// its cells drawn again, then the repaint they ask for. "A" stands in 3 cells of the opening
// screen, the space in most of them.
void Map_Edit_Shown(benchmark::State& st, int c) {
    Shown_Screen shown;
    tavrin::Document& document = shown.document;
    tavrin::CharRows rows = document.Char(c);
    for (auto _ : st) {
        rows[3] ^= 0x18;
        document.Set_Char(c, rows, QStringLiteral("Draw"));
        QCoreApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(Map_Edit_Shown, letter_A, 38)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Map_Edit_Shown, space, 0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// A pixel stroke in pixel mode through real pointer events: 64 moves one ZX81 pixel apart,
// snaking over a sprite of four characters (A B / C D) whose characters fill the whole screen,
// so that every move redraws 192 cells; then the repaint. One step in the history.
void Pixel_Stroke_Shown(benchmark::State& st) {
    Shown_Screen shown;
    tavrin::ScreenCodes codes{};
    for (int cell = 0; cell < tavrin::kScreenCells; ++cell) {
        const int row = cell / tavrin::kScreenColumns, column = cell % tavrin::kScreenColumns;
        codes[static_cast<std::size_t>(cell)] =
            static_cast<std::uint8_t>(38 + 2 * (row % 2) + column % 2);
    }
    shown.screen.Set_Codes(codes, 0, QStringLiteral("Sprites"));
    QCoreApplication::processEvents();
    tavrin::ScreenView* view = shown.window.View();
    view->Set_Pixel_Mode(true);
    // The sprite at row 10, column 10: pixels (80..95, 80..95); rows 2, 6, 9 and 13 of it, each
    // crossed left to right then right to left.
    std::vector<QPoint> path;
    const QPoint top_left = view->Cell_Rect(10 * tavrin::kScreenColumns + 10).topLeft();
    const int step = view->Cell_Rect(0).width() / 8;
    for (int leg = 0; leg < 4; ++leg) {
        const int y = std::array{2, 6, 9, 13}[static_cast<std::size_t>(leg)];
        for (int i = 0; i < 16; ++i) {
            const int x = leg % 2 == 0 ? i : 15 - i;
            path.push_back(top_left + QPoint(x * step + step / 2, y * step + step / 2));
        }
    }
    for (auto _ : st) {
        QTest::mousePress(view, Qt::LeftButton, {}, path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::mouseMove(view, path[i]);
        QTest::mouseRelease(view, Qt::LeftButton, {}, path.back());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Pixel_Stroke_Shown)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Ctrl+Z on a screen step, a placed character or a whole screen opened from a file, in the
// history shared with the map: the codes put back, the cursor moved, and the shown window's
// picture drawn again and repainted. Redo, between the timed undos, is not counted.
void Screen_Undo(benchmark::State& st, bool whole_screen) {
    Shown_Screen shown;
    tavrin::ScreenDocument& screen = shown.screen;
    if (whole_screen) {
        tavrin::ScreenCodes codes = screen.Text().Codes();
        for (auto& code : codes)
            code ^= tavrin::kInverseBit;
        screen.Set_Codes(codes, 0, QStringLiteral("Open screen"));
    } else {
        screen.Put(300, 38, QStringLiteral("Place"));
    }
    QUndoStack& stack = *shown.document.Undo_Stack();
    QCoreApplication::processEvents();
    for (auto _ : st) {
        const auto start = std::chrono::steady_clock::now();
        stack.undo();
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
        stack.redo();
        QCoreApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(Screen_Undo, one_cell, false)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Screen_Undo, whole_screen, true)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// From nothing to the window on screen with its first paint, as the first F2 gives it; then
// closing and opening it again, as every later F2 does.
void Open_Window(benchmark::State& st) {
    tavrin::Document document(Default_Map());
    tavrin::ScreenDocument screen(document);
    tavrin::ScreenFiles files(screen, document, nullptr);
    for (auto _ : st) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<tavrin::ScreenWindow>(document, screen, files, App_Dir());
        Show_And_Wait(*window);
        const auto end = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
        window.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Open_Window)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void Reopen_Window(benchmark::State& st) {
    tavrin::Document document(Default_Map());
    tavrin::ScreenDocument screen(document);
    tavrin::ScreenFiles files(screen, document, nullptr);
    tavrin::ScreenWindow window(document, screen, files, App_Dir());
    Show_And_Wait(window);
    for (auto _ : st) {
        window.close();
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        Show_And_Wait(window);
        const auto end = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(Reopen_Window)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return tavrin::bench::Run_Benchmarks(argc, argv);
}
