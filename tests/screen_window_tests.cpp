// The ZX81 screen window driven headless through real key and mouse events, beside the editor.
#include "dialogs/clsCDEx.h"
#include "model/charmap.h"
#include "model/pixel_line.h"
#include "model/screen_block.h"
#include "model/zx81_screen.h"
#include "tests/support/editor_test.h"
#include "ui/document.h"
#include "ui/editor_actions.h"
#include "ui/picker.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_link.h"
#include "ui/screen_view.h"
#include "ui/screen_window.h"
#include "ui/udg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

constexpr int kB = ScreenView::kBorder;

int Cell(int row, int col) {
    return row * kScreenColumns + col;
}

// The cells where two screens differ, "cell: a b" each, for messages that a person can read.
std::string Differences(const ScreenCodes& a, const ScreenCodes& b) {
    std::string text;
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        if (a[i] != b[i])
            text += std::to_string(cell) + ": " + std::to_string(a[i]) + " " +
                    std::to_string(b[i]) + "\n";
    }
    return text;
}

// Pixel (x, y) of a cell holding code: bit 7 - x of byte y of its character, inverted for
// codes 128..191.
bool Expected_Ink(const Bytes& map, int code, int x, int y) {
    const bool bit = (map[static_cast<std::size_t>(8 * (code & 0x3F) + y)] >> (7 - x)) & 1;
    return (code & 0x80) ? !bit : bit;
}

// The screen as it should look at zoom pixels a ZX81 pixel, black ink on white paper.
QImage Expected_Picture(const Bytes& map, const ScreenCodes& codes, int zoom) {
    QImage image(kScreenWidth * zoom, kScreenHeight * zoom, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int px = x / zoom, py = y / zoom;
            const int code = codes[static_cast<std::size_t>(Cell(py / 8, px / 8))];
            image.setPixel(x, y,
                           Expected_Ink(map, code, px % 8, py % 8) ? qRgb(0, 0, 0)
                                                                   : qRgb(255, 255, 255));
        }
    return image;
}

// Keys as a user types them: plain characters, and {Name} for the others: {Tab}, {Return},
// {Backspace}, {Delete}, {Left}..., {Ctrl+End}, {Ctrl+A}; {£} is Shift+3 on a UK keyboard
// (key £), {Shift+3=£} the same seen as the key 3 with the text "£".
void Type(QWidget* w, const QString& script) {
    static const std::map<QString, std::tuple<Qt::Key, Qt::KeyboardModifiers, QString>> named = {
        {"Tab", {Qt::Key_Tab, {}, "\t"}},
        {"Return", {Qt::Key_Return, {}, "\r"}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier, "\r"}},
        {"Backspace", {Qt::Key_Backspace, {}, "\b"}},
        {"Delete", {Qt::Key_Delete, {}, "\x7f"}},
        {"Left", {Qt::Key_Left, {}, ""}},
        {"Right", {Qt::Key_Right, {}, ""}},
        {"Up", {Qt::Key_Up, {}, ""}},
        {"Down", {Qt::Key_Down, {}, ""}},
        {"Home", {Qt::Key_Home, {}, ""}},
        {"End", {Qt::Key_End, {}, ""}},
        {"Ctrl+Home", {Qt::Key_Home, Qt::ControlModifier, ""}},
        {"Ctrl+End", {Qt::Key_End, Qt::ControlModifier, ""}},
        {"Ctrl+A", {Qt::Key_A, Qt::ControlModifier, "\x01"}},
        {"Alt+B", {Qt::Key_B, Qt::AltModifier, "b"}},
        {"£", {Qt::Key_sterling, Qt::ShiftModifier, "£"}},
        {"Shift+3=£", {Qt::Key_3, Qt::ShiftModifier, "£"}},
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == u'{') {
            const qsizetype end = script.indexOf(u'}', i);
            const auto found = named.find(script.mid(i + 1, end - i - 1));
            ASSERT_NE(found, named.end()) << script.mid(i).toStdString();
            const auto& [key, modifiers, text] = found->second;
            QTest::sendKeyEvent(QTest::Click, w, key, text, modifiers);
            i = end;
        } else {
            const QChar ch = script[i];
            const QChar upper = ch.toUpper();
            const Qt::Key key =
                upper.unicode() < 0x80 ? static_cast<Qt::Key>(upper.unicode()) : Qt::Key_unknown;
            const Qt::KeyboardModifiers shift =
                ch.isUpper() ? Qt::ShiftModifier : Qt::KeyboardModifiers();
            QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), shift);
        }
    }
}

class ScreenWindowTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        Make_Window();
        // The editor has nothing to tell here; messages hold the screen window's.
        udg->Set_Message_Sink([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        udg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(udg.get()));
        link = udg->findChild<ScreenLink*>();
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->Window(), nullptr); // made when first opened
        QTest::keyClick(udg.get(), Qt::Key_F2);
        window = link->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->Set_Message_Sink([this](const QString& text) { messages << text; });
        view = window->View();
    }

    void TearDown() override { QApplication::clipboard()->clear(); }

    const ScreenText& Text() const { return link->Text(); }
    ScreenDocument& Screen() { return link->Screen(); }
    QString Status() const {
        return window->findChild<QLabel*>("CellStatus")->text() + QLatin1Char('\n') +
               window->findChild<QLabel*>("SetStatus")->text();
    }
    void Select(int c) {
        QTest::mouseClick(udg->findChild<Picker*>("Toolbar1")->Button(c + 1), Qt::LeftButton);
    }
    QPoint Centre(int cell) const { return view->Cell_Rect(cell).center(); }

    // Every cell of image (the view in device pixels, s of them a ZX81 pixel) shows the map's
    // glyphs for the screen's codes; the cursor's cell, whose look depends on the blink, is
    // left out. Each ZX81 pixel is read at the middle of its square.
    void Expect_Shows(const QImage& image, int s, const char* what) {
        SCOPED_TRACE(what);
        int wrong = 0;
        for (int cell = 0; cell < kScreenCells; ++cell) {
            if (cell == Text().Cursor())
                continue;
            const int code = Text().Code(cell);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int dx = (kB + 8 * (cell % kScreenColumns) + x) * s + s / 2;
                    const int dy = (kB + 8 * (cell / kScreenColumns) + y) * s + s / 2;
                    const bool ink = image.pixel(dx, dy) == qRgb(0, 0, 0);
                    if (ink != Expected_Ink(Map(), code, x, y) && ++wrong <= 3)
                        ADD_FAILURE() << "cell " << cell << " pixel (" << x << ", " << y << ")";
                }
        }
        EXPECT_EQ(wrong, 0);
    }

    // What the window last put on the screen: its backing store, not a fresh paint, so a cell
    // that was not repainted shows its old glyph.
    QImage On_Screen() const {
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    ScreenLink* link = nullptr;
    ScreenWindow* window = nullptr;
    ScreenView* view = nullptr;
};

TEST_F(ScreenWindowTest, F2OpensItWithEveryGlyphPlainAndInverseAndClosesIt) {
    EXPECT_EQ(window->windowTitle(), "ZX81 screen");
    EXPECT_TRUE(window->isWindow());
    EXPECT_NE(window->window(), udg->window());
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(link->Action()->isChecked());
    EXPECT_EQ(view->Zoom(), 2);
    EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(view->size(), QSize(2 * (kScreenWidth + 2 * kB), 2 * (kScreenHeight + 2 * kB)));
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "at opening");

    // F2 in the screen window closes it; in the editor window it opens it again, as it was.
    Type(view, "{Down}AB");
    const ScreenText before = Text();
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(link->Action()->isChecked());
    EXPECT_TRUE(udg->isVisible());
    udg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(udg.get()));
    QTest::keyClick(udg.get(), Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(link->Window(), window);
    EXPECT_EQ(Text().Codes(), before.Codes());
    EXPECT_EQ(Text().Cursor(), before.Cursor());
    QTest::keyClick(udg.get(), Qt::Key_F2); // the editor's F2 closes it as well
    EXPECT_FALSE(window->isVisible());

    // The editor's context menu holds the same entry, with its key.
    QMenu* menu = udg->Actions().Context_Menu();
    ASSERT_TRUE(menu->actions().contains(link->Action()));
    EXPECT_EQ(link->Action()->text(), "ZX81 screen");
    EXPECT_EQ(link->Action()->shortcut(), QKeySequence(Qt::Key_F2));
    link->Action()->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(link->Action()->isChecked());
    window->close(); // the title bar's close button
    EXPECT_FALSE(link->Action()->isChecked());
    EXPECT_TRUE(udg->isVisible());
}

TEST_F(ScreenWindowTest, ClosingTheEditorWindowClosesIt) {
    // Unsaved work, and the question cancelled: both windows stay.
    Select(5);
    QTest::mouseClick(udg->findChild<QWidget*>("Pixel(0)"), Qt::LeftButton);
    int asked = 0;
    UDG::Close_Answer answer = UDG::Close_Answer::kCancel;
    udg->Set_Close_Question([&](const Close_Question&) {
        ++asked;
        return answer;
    });
    EXPECT_FALSE(udg->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(udg->isVisible());
    EXPECT_TRUE(window->isVisible());

    answer = UDG::Close_Answer::kDiscard;
    EXPECT_TRUE(udg->close());
    EXPECT_FALSE(udg->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(link->Action()->isChecked());
}

TEST_F(ScreenWindowTest, TypedKeysWriteZX81Codes) {
    struct Case {
        const char* name;
        int start;
        const char* keys;
        std::vector<std::pair<int, int>> cells; // cell, code it must hold after
        int cursor;
    };
    const int r9 = Cell(9, 0);
    const Case table[] = {
        {"letters and digits",
         r9,
         "Hello 81",
         {{r9, 45},
          {r9 + 1, 42},
          {r9 + 2, 49},
          {r9 + 3, 49},
          {r9 + 4, 52},
          {r9 + 5, 0},
          {r9 + 6, 36},
          {r9 + 7, 29}},
         r9 + 8},
        {"signs",
         r9,
         "\"$:?()><=+-*/;,.",
         {{r9, 11},
          {r9 + 1, 13},
          {r9 + 2, 14},
          {r9 + 3, 15},
          {r9 + 4, 16},
          {r9 + 5, 17},
          {r9 + 6, 18},
          {r9 + 7, 19},
          {r9 + 8, 20},
          {r9 + 9, 21},
          {r9 + 10, 22},
          {r9 + 11, 23},
          {r9 + 12, 24},
          {r9 + 13, 25},
          {r9 + 14, 26},
          {r9 + 15, 27}},
         r9 + 16},
        {"pound from a UK keyboard", r9, "{£}{Shift+3=£}", {{r9, 12}, {r9 + 1, 12}}, r9 + 2},
        {"what the ZX81 lacks, and commands, type nothing",
         Cell(5, 4),
         "!@#é[{Ctrl+A}{Alt+B}",
         {{Cell(5, 4), 54}},
         Cell(5, 4)},
        {"Tab types inverse, Tab again plain",
         r9,
         "A{Tab}B1 {Tab}C",
         {{r9, 38}, {r9 + 1, 128 + 39}, {r9 + 2, 128 + 29}, {r9 + 3, 128}, {r9 + 4, 40}},
         r9 + 5},
        {"text runs on to the next row",
         Cell(9, 30),
         "XYZ",
         {{Cell(9, 30), 61}, {Cell(9, 31), 62}, {Cell(10, 0), 63}},
         Cell(10, 1)},
        {"Backspace at column 0 clears the last cell of the row above",
         Cell(9, 30),
         "XYZ{Backspace}{Backspace}",
         {{Cell(9, 30), 61}, {Cell(9, 31), 0}, {Cell(10, 0), 0}},
         Cell(9, 31)},
        {"Backspace on the first cell does nothing", 0, "{Backspace}", {{0, 0}, {1, 1}}, 0},
        {"Backspace clears the cell before the cursor",
         Cell(5, 5),
         "{Backspace}",
         {{Cell(5, 3), 0}, {Cell(5, 4), 0}, {Cell(5, 5), 58}},
         Cell(5, 4)},
        {"Return goes to the start of the next row",
         Cell(5, 7),
         "{Return}Q",
         {{Cell(6, 0), 54}, {Cell(5, 7), 40}},
         Cell(6, 1)},
        {"Return on row 23 goes to its start",
         Cell(23, 10),
         "V{Return}Q{Enter}",
         {{Cell(23, 10), 59}, {Cell(23, 0), 54}},
         Cell(23, 0)},
        {"the last cell takes each character in turn",
         kScreenCells - 1,
         "AB",
         {{kScreenCells - 1, 39}, {kScreenCells - 2, 0}},
         kScreenCells - 1},
        {"Delete puts a space under the cursor",
         Cell(5, 4),
         "{Delete}",
         {{Cell(5, 4), 0}},
         Cell(5, 4)},
    };
    for (const Case& t : table) {
        SCOPED_TRACE(t.name);
        Screen().Set_Codes(ScreenText().Codes(), t.start, QStringLiteral("Start"));
        window->Inverse_Typing_Action()->setChecked(false);
        ScreenCodes expected = Text().Codes();
        for (auto [cell, code] : t.cells)
            expected[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(code);

        Type(view, QString::fromUtf8(t.keys));
        EXPECT_EQ(Text().Codes(), expected) << Differences(Text().Codes(), expected);
        EXPECT_EQ(Text().Cursor(), t.cursor);
    }
    EXPECT_EQ(Map(), original); // typing never touches the map
    EXPECT_FALSE(udg->Doc().Is_Modified());
}

TEST_F(ScreenWindowTest, ArrowsHomeAndEndMoveTheCursorAsInAText) {
    const struct {
        int start;
        const char* key;
        int cursor;
    } table[] = {
        {Cell(3, 4), "{Left}", Cell(3, 3)},
        {Cell(3, 0), "{Left}", Cell(2, 31)},
        {0, "{Left}", 0},
        {Cell(3, 31), "{Right}", Cell(4, 0)},
        {kScreenCells - 1, "{Right}", kScreenCells - 1},
        {Cell(3, 4), "{Up}", Cell(2, 4)},
        {Cell(0, 4), "{Up}", Cell(0, 4)},
        {Cell(3, 4), "{Down}", Cell(4, 4)},
        {Cell(23, 4), "{Down}", Cell(23, 4)},
        {Cell(7, 20), "{Home}", Cell(7, 0)},
        {Cell(7, 20), "{Ctrl+Home}", 0},
        {Cell(5, 2), "{End}", Cell(5, 30)},
        {Cell(6, 20), "{End}", Cell(6, 12)},
        {Cell(12, 9), "{End}", Cell(12, 0)},
        {Cell(0, 3), "{End}", Cell(0, 31)},
        {Cell(2, 3), "{End}", Cell(2, 31)},
        {Cell(7, 20), "{Ctrl+End}", kScreenCells - 1},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(testing::Message() << t.key << " from " << t.start);
        Screen().Set_Cursor(t.start);
        const ScreenCodes codes = Text().Codes();
        Type(view, QString::fromUtf8(t.key));
        EXPECT_EQ(Text().Cursor(), t.cursor);
        EXPECT_EQ(Text().Codes(), codes);
    }
}

TEST_F(ScreenWindowTest, StatusShowsTheCellTheTypingModeAndTheChangedCharacters) {
    Screen().Set_Cursor(Cell(3, 6));
    Type(view, "{Right}{Left}"); // the status follows the cursor
    EXPECT_TRUE(Status().contains("AT 3,6")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("code 166: inverse A")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("Typing plain")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("0 of 64 characters differ")) << Status().toStdString();

    Type(view, "{Up}{Up}{Up}{Tab}");
    EXPECT_TRUE(Status().contains("AT 0,6   code 6: quadrants top-right+bottom-left"))
        << Status().toStdString();
    EXPECT_TRUE(Status().contains("Typing inverse")) << Status().toStdString();
    EXPECT_TRUE(window->Inverse_Typing_Action()->isChecked());
    Type(view, "£");
    EXPECT_TRUE(Status().contains("AT 0,7   code 7:")) << Status().toStdString();
    Type(view, "{Left}");
    EXPECT_TRUE(Status().contains("code 140: inverse £")) << Status().toStdString();

    // Any change of the map, undone or not, brings the count in line.
    Select(38);
    QTest::mouseClick(udg->findChild<QWidget*>("Pixel(0)"), Qt::LeftButton);
    EXPECT_TRUE(Status().contains("1 of 64 characters differs")) << Status().toStdString();
    Select(63);
    QTest::mouseClick(udg->findChild<QWidget*>("Pixel(0)"), Qt::LeftButton);
    EXPECT_TRUE(Status().contains("2 of 64 characters differ")) << Status().toStdString();
    udg->Doc().Undo_Stack()->undo();
    udg->Doc().Undo_Stack()->undo();
    EXPECT_TRUE(Status().contains("0 of 64 characters differ")) << Status().toStdString();
}

TEST_F(ScreenWindowTest, ClicksPlaceTheCurrentCharacterShiftClickItsInverseRightClickASpace) {
    Select(43); // "F"
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int cell;
        int code;
    } table[] = {
        {Qt::LeftButton, {}, Cell(12, 3), 43},
        {Qt::LeftButton, Qt::ShiftModifier, Cell(12, 4), 128 + 43},
        {Qt::LeftButton, {}, Cell(0, 0), 43},
        {Qt::LeftButton, Qt::ShiftModifier, Cell(23, 31), 128 + 43},
        {Qt::RightButton, {}, Cell(5, 0), 0},
        {Qt::RightButton, Qt::ShiftModifier, Cell(2, 9), 0},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.cell);
        ScreenCodes expected = Text().Codes();
        expected[static_cast<std::size_t>(t.cell)] = static_cast<std::uint8_t>(t.code);
        QTest::mouseClick(view, t.button, t.modifiers, Centre(t.cell));
        EXPECT_EQ(Text().Codes(), expected);
        EXPECT_EQ(Text().Cursor(), t.cell); // typing goes on from the cell clicked
    }

    // The paper around the picture holds no cell.
    const ScreenCodes codes = Text().Codes();
    for (QPoint p : {QPoint(1, 1), QPoint(view->width() - 2, view->height() / 2),
                     QPoint(view->width() / 2, 2 * kB - 1)})
        QTest::mouseClick(view, Qt::LeftButton, {}, p);
    EXPECT_EQ(Text().Codes(), codes);
    EXPECT_EQ(Map(), original);
}

TEST_F(ScreenWindowTest, ADragPlacesTheCharacterInEveryCellPassedOver) {
    Select(8); // grey, which no cell of a blank row holds
    // One move from one end to the other, as a fast hand gives; the cells whose code changed,
    // each of which must now hold code.
    const auto drag = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int from,
                             int to, int code) {
        const ScreenCodes before = Text().Codes();
        QTest::mousePress(view, button, modifiers, Centre(from));
        QTest::mouseMove(view, Centre(to));
        QTest::mouseRelease(view, button, modifiers, Centre(to));
        std::set<int> changed;
        for (int cell = 0; cell < kScreenCells; ++cell)
            if (Text().Code(cell) != before[static_cast<std::size_t>(cell)]) {
                changed.insert(cell);
                EXPECT_EQ(Text().Code(cell), code) << "cell " << cell;
            }
        return changed;
    };

    std::set<int> row;
    for (int col = 2; col <= 29; ++col)
        row.insert(Cell(10, col));
    EXPECT_EQ(drag(Qt::LeftButton, {}, Cell(10, 2), Cell(10, 29), 8), row);

    std::set<int> column;
    for (int r = 8; r <= 22; ++r)
        column.insert(Cell(r, 20));
    column.erase(Cell(10, 20)); // already grey
    EXPECT_EQ(drag(Qt::LeftButton, {}, Cell(8, 20), Cell(22, 20), 8), column);

    // A slanting line: a chain from end to end, each cell touching the one before, and no
    // cell off the line.
    const std::set<int> slant =
        drag(Qt::LeftButton, Qt::ShiftModifier, Cell(9, 1), Cell(20, 30), 128 + 8);
    EXPECT_TRUE(slant.contains(Cell(9, 1)));
    EXPECT_TRUE(slant.contains(Cell(20, 30)));
    std::set<int> reached{Cell(9, 1)}, frontier{Cell(9, 1)};
    while (!frontier.empty()) {
        std::set<int> next;
        for (int cell : frontier)
            for (int other : slant)
                if (!reached.contains(other) &&
                    std::abs(other / kScreenColumns - cell / kScreenColumns) <= 1 &&
                    std::abs(other % kScreenColumns - cell % kScreenColumns) <= 1)
                    next.insert(other);
        reached.insert(next.begin(), next.end());
        frontier = next;
    }
    EXPECT_EQ(reached, slant);
    EXPECT_GE(slant.size(), 30u); // at least one cell a column
    for (int cell : slant) {
        const double r = cell / kScreenColumns - 9, col = cell % kScreenColumns - 1;
        EXPECT_LE(std::abs(r * 29.0 - col * 11.0) / std::hypot(29.0, 11.0), 1.0) << cell;
    }

    // The right button puts spaces as it goes.
    EXPECT_EQ(drag(Qt::RightButton, {}, Cell(9, 1), Cell(20, 30), 0), slant);

    // A second button during a stroke does nothing; a stroke whose release was lost does not
    // stop the next one.
    QTest::mousePress(view, Qt::LeftButton, {}, Centre(Cell(14, 0)));
    QTest::mousePress(view, Qt::RightButton, {}, Centre(Cell(14, 0)));
    EXPECT_EQ(Text().Code(Cell(14, 0)), 8);
    QTest::mouseRelease(view, Qt::RightButton, {}, Centre(Cell(14, 0)));
    EXPECT_EQ(drag(Qt::LeftButton, Qt::ShiftModifier, Cell(14, 3), Cell(14, 5), 128 + 8),
              (std::set<int>{Cell(14, 3), Cell(14, 4), Cell(14, 5)}));
    EXPECT_EQ(Map(), original);
}

// A stroke whose release a popup took (the menu key opened the menu meanwhile) ends there: the
// next press starts a stroke of its own, and nothing is placed on the way from the old one.
TEST_F(ScreenWindowTest, AStrokeWhoseReleaseWasLostEndsThere) {
    Select(8);
    QWindow* w = window->windowHandle();
    const auto at = [this](int cell) { return view->mapTo(window, Centre(cell)); };
    QTest::mousePress(w, Qt::LeftButton, {}, at(Cell(14, 0)));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(view, &key);
    ASSERT_TRUE(window->Context_Menu()->isVisible());
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(Cell(2, 0))); // above the menu
    window->Context_Menu()->hide();
    ASSERT_EQ(Text().Code(Cell(14, 0)), 8);

    const ScreenCodes before = Text().Codes();
    QTest::mousePress(w, Qt::LeftButton, {}, at(Cell(14, 5)));
    QTest::mouseMove(w, at(Cell(14, 7)));
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(Cell(14, 7)));
    ScreenCodes expected = before;
    for (int col : {5, 6, 7})
        expected[static_cast<std::size_t>(Cell(14, col))] = 8;
    EXPECT_EQ(Text().Codes(), expected) << Differences(Text().Codes(), expected);
}

// A Ctrl+drag whose release never came (a popup took it) does not hold the next one: the next
// Ctrl+press starts a selection of its own.
TEST_F(ScreenWindowTest, ASelectionDragWhoseReleaseWasLostEndsThere) {
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Centre(Cell(14, 0)));
    QTest::mouseMove(view, Centre(Cell(15, 1)));
    EXPECT_TRUE(Status().contains("selection: 2×2")) << Status().toStdString();

    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Centre(Cell(3, 3)));
    QTest::mouseMove(view, Centre(Cell(4, 5)));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, Centre(Cell(4, 5)));
    EXPECT_TRUE(Status().contains("selection: 3×2")) << Status().toStdString();
}

// A change of the map is on the screen after the events already queued, with no timer between.
TEST_F(ScreenWindowTest, FollowsEveryChangeOfTheMapAtOnce) {
    Type(view, "{Ctrl+End}"); // the cursor away from the cells that change
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "before");

    // "A" stands in three cells (plain, inverse, in the pangram); the space in most of them.
    for (int c : {38, 0}) {
        SCOPED_TRACE(c);
        Select(c);
        udg->activateWindow();
        QTest::mouseClick(udg->findChild<QWidget*>("Pixel(27)"), Qt::LeftButton);
        ASSERT_NE(Map(), original);
        QCoreApplication::processEvents();
        Expect_Shows(On_Screen(), 2, "after a click in the grid");

        udg->Doc().Undo_Stack()->undo();
        ASSERT_EQ(Map(), original);
        QCoreApplication::processEvents();
        Expect_Shows(On_Screen(), 2, "after undo");
    }

    // A command that replaces the whole map.
    Bytes inverted = original;
    for (auto& b : inverted)
        b ^= 0xFF;
    udg->Doc().Replace_Map(inverted, QStringLiteral("Open"));
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "after the map was replaced");

    // Changes made while the window is closed show when it opens again.
    window->close();
    udg->Doc().Undo_Stack()->undo();
    link->Set_Open(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "after reopening");
}

TEST_F(ScreenWindowTest, ZoomKeysStepFromOneToFour) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } table[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 3},
        {Qt::Key_Equal, Qt::ControlModifier, 4},
        {Qt::Key_Equal, Qt::ControlModifier, 4},
        {Qt::Key_Minus, Qt::ControlModifier, 3},
        {Qt::Key_Minus, Qt::ControlModifier, 2},
        {Qt::Key_Minus, Qt::ControlModifier, 1},
        {Qt::Key_Minus, Qt::ControlModifier, 1},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 2},
    };
    for (const auto& t : table) {
        QTest::keyClick(view, t.key, t.modifiers);
        EXPECT_EQ(view->Zoom(), t.zoom);
        EXPECT_EQ(view->size(),
                  QSize(t.zoom * (kScreenWidth + 2 * kB), t.zoom * (kScreenHeight + 2 * kB)));
        EXPECT_EQ(window->width(), view->width()); // the window fits the picture
        EXPECT_EQ(window->Zoom_In_Action()->isEnabled(), t.zoom < 4);
        EXPECT_EQ(window->Zoom_Out_Action()->isEnabled(), t.zoom > 1);
    }
    // Clicks find their cell at every zoom.
    Select(20);
    for (int zoom = 1; zoom <= 4; ++zoom) {
        window->Set_Zoom(zoom);
        QTest::mouseClick(view, Qt::LeftButton, {}, Centre(Cell(zoom, zoom)));
        EXPECT_EQ(Text().Code(Cell(zoom, zoom)), 20) << zoom;
    }
}

// Run also with QT_SCALE_FACTOR set (1.5, 2): every ZX81 pixel is a square of whole device
// pixels, all of one size, in the colour of its bit, at every zoom.
TEST_F(ScreenWindowTest, PixelsAreSharpAtEveryZoomAndScale) {
    const qreal dpr = view->devicePixelRatioF();
    Screen().Set_Cursor(Cell(23, 31));
    for (int zoom = 1; zoom <= 4; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scale " << dpr);
        window->Set_Zoom(zoom);
        const int s = qRound(zoom * dpr);
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GE(image.width(), (kScreenWidth + 2 * kB) * s);
        ASSERT_GE(image.height(), (kScreenHeight + 2 * kB) * s);
        const QImage expected = Expected_Picture(Map(), Text().Codes(), 1);
        int wrong = 0;
        const QRect cursor((kB + 8 * 31) * s, (kB + 8 * 23) * s, 8 * s, 8 * s);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (cursor.contains(x, y))
                    continue;
                const int px = x / s - kB, py = y / s - kB;
                const bool inside = px >= 0 && py >= 0 && px < kScreenWidth && py < kScreenHeight;
                const QRgb want = inside ? expected.pixel(px, py) : qRgb(255, 255, 255);
                if (image.pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "device pixel (" << x << ", " << y << ")";
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ScreenWindowTest, CtrlCCopiesThePictureAtTheZoomWithoutTheCursor) {
    Select(21);
    for (int zoom : {2, 3, 1}) {
        SCOPED_TRACE(zoom);
        window->Set_Zoom(zoom);
        QTest::mouseClick(view, Qt::LeftButton, {}, Centre(Cell(zoom, 0)));
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QApplication::clipboard()->image();
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
                  Expected_Picture(Map(), Text().Codes(), zoom));
    }
}

TEST_F(ScreenWindowTest, SavePictureWritesThePngThroughTheSafeWriter) {
    test::TempDir dir;
    std::optional<QString> choice;
    QStringList asked;
    window->Dialog().Set_Chooser([&](const clsCDEx& dialog, bool save) {
        EXPECT_TRUE(save);
        asked << dialog.DialogTitle + QLatin1Char('|') + dialog.Filter;
        return choice;
    });
    const auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    const auto read_png = [](const fs::path& path) {
        return QImage(QString::fromStdString(path.string()), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    };

    // Cancelled: nothing written.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QString::fromUtf8("Save picture…|PNG pictures (*.png)|*.png"));
    EXPECT_TRUE(fs::is_empty(dir.path()));

    // A name without a dot takes ".png"; one with a dot is kept; an existing file is replaced.
    Select(50);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, Centre(Cell(12, 12)));
    test::Write_Bytes(dir / "old.pic", Bytes(3000, 0x55));
    const struct {
        const char* chosen;
        const char* written;
        int zoom;
    } table[] = {
        {"screen", "screen.png", 2}, {"my.fonts", "my.fonts", 3}, {"old.pic", "old.pic", 1}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.chosen);
        window->Set_Zoom(t.zoom);
        choice = q(dir / t.chosen);
        window->Save_Action()->trigger();
        EXPECT_EQ(read_png(dir / t.written), Expected_Picture(Map(), Text().Codes(), t.zoom));
    }
    EXPECT_TRUE(messages.isEmpty());
    const std::set<fs::path> names{"screen.png", "my.fonts", "old.pic"};
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        found.insert(entry.path().filename());
    EXPECT_EQ(found, names); // no temporary file left behind

    // A failure is told with the file's name, and the file there stays whole.
    const Bytes kept = test::Read_Bytes(dir / "screen.png");
    for (const fs::path& bad : {dir / "missing" / "x.png", dir / "screen.png" / "x.png"}) {
        messages.clear();
        choice = q(bad);
        window->Save_Action()->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(q(bad))) << messages[0].toStdString();
        EXPECT_FALSE(fs::exists(bad));
    }
    EXPECT_EQ(test::Read_Bytes(dir / "screen.png"), kept);
}

TEST_F(ScreenWindowTest, TheMenuOpensFromTheKeyboardAndAroundThePicture) {
    QMenu* menu = window->Context_Menu();
    for (QAction* action :
         {window->Copy_Action(), window->Save_Action(), window->Zoom_In_Action(),
          window->Zoom_Out_Action(), window->Inverse_Typing_Action(), link->Action()})
        EXPECT_TRUE(menu->actions().contains(action)) << action->text().toStdString();
    EXPECT_EQ(window->Save_Action()->text(), QString::fromUtf8("&Save picture…"));

    // What the platform sends for the menu key.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(view, &key);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // The keys themselves, where the platform sends no such event.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
        QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(menu->isVisible()) << QKeySequence(keys).toString().toStdString();
        EXPECT_EQ(menu->pos(), view->mapToGlobal(Centre(Text().Cursor()))) << "not at the cursor";
        menu->hide();
    }

    // A right click on the picture puts a space and opens no menu; around it, the menu opens.
    const ScreenCodes codes = Text().Codes();
    QContextMenuEvent on_picture(QContextMenuEvent::Mouse, Centre(Cell(0, 1)),
                                 view->mapToGlobal(Centre(Cell(0, 1))));
    QTest::mouseClick(view, Qt::RightButton, {}, Centre(Cell(0, 1)));
    QApplication::sendEvent(view, &on_picture);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(Text().Code(Cell(0, 1)), 0);
    EXPECT_NE(codes[1], 0);

    const QPoint paper(view->width() - 2, view->height() / 2);
    QContextMenuEvent on_paper(QContextMenuEvent::Mouse, paper, view->mapToGlobal(paper));
    QApplication::sendEvent(view, &on_paper);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    QWidget* status = window->findChild<QLabel*>("SetStatus");
    QContextMenuEvent below(QContextMenuEvent::Mouse, status->rect().center(),
                            status->mapToGlobal(status->rect().center()));
    QApplication::sendEvent(status, &below);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// Pixel mode: presses and drags on pixels change the map bits behind what the screen shows.
class ScreenPixelTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        // A sprite of 2 x 2 characters, the top right one in inverse: A B / C D.
        for (const auto& [cell, c, shift] : {std::tuple{kTopLeft, 38, false},
                                             {kTopLeft + 1, 39, true},
                                             {kTopLeft + kScreenColumns, 40, false},
                                             {kTopLeft + kScreenColumns + 1, 41, false}}) {
            Select(c);
            QTest::mouseClick(view, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
                              Centre(cell));
        }
        Type(view, "{Ctrl+End}"); // the cursor away from the sprite
        QTest::keyClick(view, Qt::Key_F3);
        ASSERT_TRUE(view->Pixel_Mode());
    }

    // The middle of pixel p of the picture, in the view's coordinates.
    QPoint At(ScreenPixel p) const {
        const qreal dpr = view->devicePixelRatioF();
        const int s = std::max(1, qRound(view->Zoom() * dpr));
        const QPoint point =
            QPointF(((kB + p.x) * s + s / 2.0) / dpr, ((kB + p.y) * s + s / 2.0) / dpr).toPoint();
        EXPECT_EQ(view->Pixel_At(point), p.y * kScreenWidth + p.x);
        return point;
    }
    // Pixel (x, y) of the sprite.
    static ScreenPixel Sprite(int x, int y) {
        return {8 * (kTopLeft % kScreenColumns) + x, 8 * (kTopLeft / kScreenColumns) + y};
    }
    // A stroke as a fast hand gives it: a press, one move, the release.
    void Stroke(ScreenPixel from, ScreenPixel to) {
        QTest::mousePress(view, Qt::LeftButton, {}, At(from));
        QTest::mouseMove(view, At(to));
        QTest::mouseRelease(view, Qt::LeftButton, {}, At(to));
    }
    bool Shown(const Bytes& map, ScreenPixel p) const {
        return Expected_Ink(map, Text().Code((p.y / 8) * kScreenColumns + p.x / 8), p.x % 8,
                            p.y % 8);
    }

    static constexpr int kTopLeft = 12 * kScreenColumns + 4;
};

TEST_F(ScreenPixelTest, PressesAndDragsSetTheMapBitsAsSeenInPlainAndInverseCells) {
    EXPECT_TRUE(window->Pixel_Mode_Action()->isChecked());
    EXPECT_TRUE(Status().contains("Drawing pixels")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("click: a pixel of the character shown"))
        << Status().toStdString();
    const ScreenCodes codes = Text().Codes();

    // A press toggles the bit behind the pixel, in a plain cell and in an inverse one.
    Bytes expected = Map();
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Sprite(2, 3)));
    expected[8 * 38 + 3] ^= 0x20;
    EXPECT_EQ(Map(), expected);
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Sprite(8 + 6, 1)));
    expected[8 * 39 + 1] ^= 0x02;
    EXPECT_EQ(Map(), expected);

    // A drag from the inverse cell into the plain one, along row 5: the colour the first pixel
    // took everywhere, so 0 bits in B's inverse cell and 1 bits in A's plain one, or the other
    // way round.
    const bool ink = !Shown(Map(), Sprite(9, 5));
    Stroke(Sprite(9, 5), Sprite(5, 5));
    for (int x = 5; x <= 9; ++x) {
        const int c = x < 8 ? 38 : 39;
        const std::uint8_t bit = 0x80 >> (x % 8);
        const bool set = (x < 8) == ink;
        auto& byte = expected[static_cast<std::size_t>(8 * c + 5)];
        byte = set ? (byte | bit) : (byte & ~bit);
    }
    EXPECT_EQ(Map(), expected);
    for (int x = 5; x <= 9; ++x)
        EXPECT_EQ(Shown(Map(), Sprite(x, 5)), ink) << x;

    // Nothing is placed in pixel mode, and typing still types.
    EXPECT_EQ(Text().Codes(), codes);
    link->Screen().Set_Cursor(Cell(20, 0));
    Type(view, "Z");
    EXPECT_EQ(Text().Code(Cell(20, 0)), 63);
    EXPECT_EQ(Map(), expected);

    // A right click on the picture places no space there: it opens the menu.
    QTest::mouseClick(view, Qt::RightButton, {}, Centre(Cell(20, 0)));
    QContextMenuEvent right(QContextMenuEvent::Mouse, Centre(Cell(20, 0)),
                            view->mapToGlobal(Centre(Cell(20, 0))));
    QApplication::sendEvent(view, &right);
    EXPECT_TRUE(window->Context_Menu()->isVisible());
    window->Context_Menu()->hide();
    EXPECT_EQ(Text().Code(Cell(20, 0)), 63);

    // F3 again: the left button places characters as before.
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_FALSE(window->Pixel_Mode_Action()->isChecked());
    EXPECT_FALSE(Status().contains("Drawing pixels")) << Status().toStdString();
    Select(8);
    EXPECT_TRUE(Status().contains("click: grey (8); Shift: inverse grey (136)"))
        << Status().toStdString();
    QTest::mouseClick(view, Qt::LeftButton, {}, Centre(Cell(20, 1)));
    EXPECT_EQ(Text().Code(Cell(20, 1)), 8);
    EXPECT_EQ(Map(), expected);
}

// A stroke around the four characters, each leg in one fast move: every pixel step along each
// leg gets the colour, nothing off the legs changes, every cell showing those characters follows,
// and one undo takes the whole stroke back.
TEST_F(ScreenPixelTest, AFastStrokeAcrossFourCharactersLeavesNoGapAndIsOneStep) {
    const Bytes before = Map();
    QUndoStack* history = udg->Doc().Undo_Stack();
    const int steps = history->count();
    const std::vector<ScreenPixel> legs = {Sprite(1, 2), Sprite(14, 4), Sprite(12, 14),
                                           Sprite(1, 11)};
    const bool ink = !Shown(before, legs.front());
    QTest::mousePress(view, Qt::LeftButton, {}, At(legs.front()));
    for (std::size_t i = 1; i < legs.size(); ++i)
        QTest::mouseMove(view, At(legs[i]));
    QTest::mouseRelease(view, Qt::LeftButton, {}, At(legs.back()));

    // Distance of p from the leg a-b, in pixels.
    const auto off = [](ScreenPixel p, ScreenPixel a, ScreenPixel b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
    };
    for (std::size_t i = 1; i < legs.size(); ++i) {
        const ScreenPixel a = legs[i - 1], b = legs[i];
        const bool along_x = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
        const int n = along_x ? std::abs(b.x - a.x) : std::abs(b.y - a.y);
        for (int k = 0; k <= n; ++k) {
            // The pixel nearest the leg at step k, or its neighbour when the leg runs between.
            const double t = double(k) / n;
            const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
            bool painted = false;
            for (int d = -1; d <= 1; ++d) {
                const ScreenPixel p =
                    along_x ? ScreenPixel{int(std::lround(x)), int(std::floor(y)) + d}
                            : ScreenPixel{int(std::floor(x)) + d, int(std::lround(y))};
                painted |= std::abs(along_x ? p.y - y : p.x - x) <= 0.5 && Shown(Map(), p) == ink;
            }
            EXPECT_TRUE(painted) << "gap on leg " << i << " at step " << k;
        }
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const ScreenPixel p = Sprite(x, y);
            if (Shown(Map(), p) == Shown(before, p))
                continue;
            double nearest = 99;
            for (std::size_t i = 1; i < legs.size(); ++i)
                nearest = std::min(nearest, off(p, legs[i - 1], legs[i]));
            EXPECT_LE(nearest, 1.0) << x << "," << y;
        }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (Map()[i] != before[i]) {
            EXPECT_TRUE(i / 8 >= 38 && i / 8 <= 41) << "byte " << i;
        }
    }
    for (int c : {38, 39, 40, 41})
        EXPECT_NE(Char_Rows(Map(), c), Char_Rows(before, c)) << c;
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "after the stroke");

    EXPECT_EQ(history->count(), steps + 1);
    history->undo();
    EXPECT_EQ(Map(), before);
    QCoreApplication::processEvents();
    Expect_Shows(On_Screen(), 2, "after undo");
}

// Blocks: Shift+arrows and Ctrl+drag select, the clipboard gets text and a picture, and every
// edit of a block is one step of the history.
TEST_F(ScreenWindowTest, BlocksAreSelectedCopiedPastedAndEditedOneStepEach) {
    QUndoStack* history = udg->Doc().Undo_Stack();
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(view, k, m);
    };
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        key(k, Qt::ShiftModifier);
    EXPECT_TRUE(Status().contains("selection: 3×2")) << Status().toStdString();

    // Drawn over the picture on the screen, never in the picture itself.
    const ScreenCodes codes = Text().Codes();
    EXPECT_EQ(window->Picture(), Expected_Picture(Map(), codes, 2));
    QCoreApplication::processEvents();
    const QImage shown = On_Screen();
    const QPoint inside = view->mapTo(window, Centre(Cell(2, 2)));
    const QRgb tinted = shown.pixel(inside);
    EXPECT_NE(tinted, qRgb(0, 0, 0));
    EXPECT_NE(tinted, qRgb(255, 255, 255));

    // Ctrl+C: the codes as rows of hex, and the block's picture.
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    QString expected_text;
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            expected_text += QString::asprintf(c < 3 ? "%02X " : "%02X\n",
                                               codes[static_cast<std::size_t>(Cell(r, c))]);
    EXPECT_EQ(copied->text(), expected_text);
    const QImage picture = qvariant_cast<QImage>(copied->imageData());
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
              Expected_Picture(Map(), codes, 2).copy(16, 16, 48, 32));

    // Moving the cursor drops the selection; Ctrl+V pastes at the cursor, cut at the edges.
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Left);
    EXPECT_FALSE(Status().contains("selection")) << Status().toStdString();
    const int steps = history->count();
    key(Qt::Key_V, Qt::ControlModifier);
    ScreenCodes pasted = codes;
    for (int c = 0; c < 2; ++c)
        pasted[static_cast<std::size_t>(Cell(23, 30 + c))] =
            codes[static_cast<std::size_t>(Cell(1, 1 + c))];
    EXPECT_EQ(Text().Codes(), pasted) << Differences(Text().Codes(), pasted);
    EXPECT_EQ(history->count(), steps + 1);

    // Ctrl+drag selects 5x3 cells; each edit of it is one step, undone whole.
    Select(8);
    QTest::mousePress(view, Qt::LeftButton, Qt::ControlModifier, Centre(Cell(5, 5)));
    QTest::mouseMove(view, Centre(Cell(7, 9)));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::ControlModifier, Centre(Cell(7, 9)));
    EXPECT_TRUE(Status().contains("selection: 5×3")) << Status().toStdString();
    const auto in_block = [](int cell) {
        const int r = cell / kScreenColumns, c = cell % kScreenColumns;
        return r >= 5 && r <= 7 && c >= 5 && c <= 9;
    };
    const ScreenBlock original = Copy_Block(Text().Codes(), {5, 5, 3, 5});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int(int)> code; // of a cell of the block, from its code before
    } edits[] = {
        {Qt::Key_X, Qt::ControlModifier, [](int) { return 0; }},
        {Qt::Key_I, Qt::ControlModifier, [](int code) { return code ^ 0x80; }},
        {Qt::Key_F, Qt::ControlModifier, [](int) { return 8; }},
        {Qt::Key_Delete, {}, [](int) { return 0; }},
    };
    for (const auto& t : edits) {
        SCOPED_TRACE(QKeySequence(t.key | t.modifiers).toString().toStdString());
        const ScreenCodes before = Text().Codes();
        const int count = history->count();
        key(t.key, t.modifiers);
        ScreenCodes expected = before;
        for (int cell = 0; cell < kScreenCells; ++cell) {
            const auto i = static_cast<std::size_t>(cell);
            if (in_block(cell))
                expected[i] = static_cast<std::uint8_t>(t.code(before[i]));
        }
        EXPECT_EQ(Text().Codes(), expected) << Differences(Text().Codes(), expected);
        EXPECT_EQ(history->count(), count + 1);
        history->undo();
        EXPECT_EQ(Text().Codes(), before) << Differences(Text().Codes(), before);
        history->redo();
        EXPECT_EQ(Text().Codes(), expected);
    }
    // Ctrl+X put the block on the clipboard as it was.
    ScreenBlock cut;
    ASSERT_TRUE(Block_From_Text(QApplication::clipboard()->text().toStdString(), cut).ok());
    EXPECT_EQ(cut, original);

    // Text of any other form pastes nothing, and says why.
    for (const char* text : {"Hello", "26 27\n28", "26 40"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        const ScreenCodes before = Text().Codes();
        const int count = history->count();
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text().Codes(), before) << text;
        EXPECT_EQ(history->count(), count) << text;
        EXPECT_TRUE(Status().contains("Nothing pasted")) << Status().toStdString();
    }

    // Without a selection Delete clears the cell under the cursor, and Ctrl+C copies the picture.
    key(Qt::Key_Escape);
    EXPECT_FALSE(Status().contains("selection")) << Status().toStdString();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              window->Picture());
}

// Without the ZX81's own set at hand the window still shows the map; only the count is missing.
TEST(ScreenWindowAlone, WithoutTheDefaultMapFileTheCountSaysSo) {
    test::TempDir dir;
    ModMain state;
    ASSERT_TRUE(Load_Original(state, test::Datas_Dir().parent_path()).ok());
    Document document(state.CharMap);
    ScreenDocument screen(document);
    ScreenFiles files(screen, document, nullptr);
    const ScreenText& text = screen.Text();
    ScreenWindow window(document, screen, files, dir.path()); // no DATAS/ there
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString status = window.findChild<QLabel*>("SetStatus")->text();
    EXPECT_TRUE(status.contains("could not be read")) << status.toStdString();
    EXPECT_EQ(window.Picture(), Expected_Picture(state.CharMap, text.Codes(), 2));
}

} // namespace
} // namespace tavrin
