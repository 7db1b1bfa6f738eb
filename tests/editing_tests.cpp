// Forgiving editing in the editor window, driven headless through real events: undo and redo,
// drag strokes, the keyboard, the context menu, the clipboard and the question before closing.
#include "dialogs/clsCDEx.h"
#include "formats/png_picture.h"
#include "model/char_text.h"
#include "model/charmap.h"
#include "tests/support/editor_test.h"
#include "ui/command_bar.h"
#include "ui/editor_actions.h"
#include "ui/grid_view.h"
#include "ui/picker.h"
#include "ui/screen_link.h"
#include "ui/screen_window.h"
#include "ui/udg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using test::Toolbar2;

CharRows Char_Of(const Bytes& map, int c) {
    CharRows rows{};
    std::copy_n(map.begin() + 8 * c, 8, rows.begin());
    return rows;
}

class EditingTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        Open_Window();
    }

    // A new window on state, as at start-up.
    void Open_Window() {
        Make_Window();
        udg->File_Commands().Dialog().Set_Chooser([this](const clsCDEx& dialog, bool) {
            titles << dialog.DialogTitle;
            return choice ? std::optional(QString::fromStdString(choice->string())) : std::nullopt;
        });
        udg->show();
        udg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(udg.get()));
        grid = udg->findChild<GridView*>("Picture1");
        picker = udg->findChild<Picker*>("Toolbar1");
        commands = udg->findChild<CommandBar*>("Toolbar2");
        scroll = udg->findChild<QScrollBar*>("HScroll1");
        ASSERT_TRUE(grid && picker && commands && scroll);
    }

    QUndoStack* Stack() { return udg->Doc().Undo_Stack(); }
    void Click_Command(int index) { QTest::mouseClick(commands->Button(index), Qt::LeftButton); }
    void Select(int c) { QTest::mouseClick(picker->Button(c + 1), Qt::LeftButton); }
    void Click_Cell(int k) { QTest::mouseClick(grid->Cell(k), Qt::LeftButton); }
    void Key(QKeyCombination keys) {
        QTest::keyClick(udg.get(), keys.key(), keys.keyboardModifiers());
    }

    // The centre of cell k in the window, where real pointer events are aimed.
    QPoint Window_Point(int k) const {
        PixelCell* cell = grid->Cell(k);
        return cell->mapTo(udg.get(), cell->rect().center());
    }
    // A stroke as the pointer makes it: press on the first cell, move over the others (one event
    // each, however far apart), release on the last.
    void Drag(const std::vector<int>& cells) {
        QWindow* window = udg->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, Window_Point(cells.front()));
        for (std::size_t i = 1; i < cells.size(); ++i)
            QTest::mouseMove(window, Window_Point(cells[i]));
        QTest::mouseRelease(window, Qt::LeftButton, {}, Window_Point(cells.back()));
    }

    GridView* grid = nullptr;
    Picker* picker = nullptr;
    CommandBar* commands = nullptr;
    QScrollBar* scroll = nullptr;
    QStringList titles;
    std::optional<fs::path> choice; // what the file dialog returns; nullopt: Cancel
    test::TempDir dir;
};

// Random sequences of every kind of change: each makes at most one step, undoing walks back
// through every map seen, and redoing walks forward again.
TEST_F(EditingTest, UndoAndRedoWalkThroughEveryMapSeen) {
    std::mt19937 random(2024);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    for (int f = 0; f < 3; ++f) {
        Bytes map(512);
        for (auto& b : map)
            b = static_cast<std::uint8_t>(random());
        test::Write_Bytes(dir / ("map" + std::to_string(f) + ".chr"), map);
    }

    std::vector<Bytes> maps{Map()};
    for (int step = 0; step < 300; ++step) {
        const int before = Stack()->index();
        switch (pick(9)) {
        case 0:
            Select(pick(64));
            break;
        case 1:
        case 2:
            Click_Cell(pick(64));
            break;
        case 3: {
            std::vector<int> cells;
            for (int n = 1 + pick(6); n > 0; --n)
                cells.push_back(pick(64));
            Drag(cells);
            break;
        }
        case 4: {
            const int buttons[] = {Toolbar2::kCopy, Toolbar2::kPaste, Toolbar2::kDel,
                                   Toolbar2::kInv,  Toolbar2::kSh,    Toolbar2::kSv};
            Click_Command(buttons[pick(6)]);
            break;
        }
        case 5: {
            const EditorActions::Id keyed[] = {
                EditorActions::kRollUp,           EditorActions::kRollDown,
                EditorActions::kRollLeft,         EditorActions::kRollRight,
                EditorActions::kRotateClockwise,  EditorActions::kRotateAnticlockwise,
                EditorActions::kRevertToOriginal, EditorActions::kRevertToSaved};
            udg->Actions().Action(keyed[pick(8)])->trigger();
            break;
        }
        case 6:
            Click_Command(Toolbar2::kNew);
            break;
        case 7:
            choice = dir / ("map" + std::to_string(pick(3)) + ".chr");
            Click_Command(Toolbar2::kOpen);
            break;
        case 8:
            if (Stack()->canUndo() && pick(2) == 0) {
                // Undo then a new change: the undone branch is dropped, as in any editor.
                Stack()->undo();
                maps.pop_back();
                Click_Cell(pick(64));
            }
            break;
        }
        ASSERT_LE(Stack()->index(), before + 1) << "step " << step << " made several steps";
        ASSERT_EQ(Stack()->count(), Stack()->index());
        if (Stack()->index() == static_cast<int>(maps.size()))
            maps.push_back(Map());
        ASSERT_EQ(static_cast<int>(maps.size()), Stack()->index() + 1);
        ASSERT_EQ(maps.back(), Map()) << "step " << step;
    }
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_GT(Stack()->count(), 100);

    for (int i = Stack()->index(); i > 0; --i) {
        Stack()->undo();
        ASSERT_EQ(Map(), maps[static_cast<std::size_t>(i - 1)]) << "undo to " << i - 1;
    }
    EXPECT_EQ(Map(), original);
    for (std::size_t i = 1; i < maps.size(); ++i) {
        Stack()->redo();
        ASSERT_EQ(Map(), maps[i]) << "redo to " << i;
    }
}

// Undo and redo select the character they touch, and every view follows.
TEST_F(EditingTest, UndoSelectsWhatItTouches) {
    Select(5);
    Click_Cell(0);
    Select(40);
    Click_Command(Toolbar2::kInv);
    Select(12);

    Stack()->undo();
    EXPECT_EQ(Cur_Char(), 40);
    EXPECT_EQ(scroll->value(), 40);
    EXPECT_EQ(udg->findChild<QLabel*>("dec")->text(), "40");
    EXPECT_EQ(Char_Of(Map(), 40), Char_Of(original, 40));
    Stack()->undo();
    EXPECT_EQ(Cur_Char(), 5);
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(grid->Cell(0)->Colour(), (original[8 * 5] & 0x80) ? kInk : kPaper);
    EXPECT_EQ(udg->findChild<QLabel*>("pokes(0)")->text(),
              QString::fromStdString(Row_Caption(0, original[8 * 5])));

    Select(60);
    Stack()->redo();
    EXPECT_EQ(Cur_Char(), 5);
    EXPECT_NE(Char_Of(Map(), 5), Char_Of(original, 5));
}

// NEW and OPEN are undone whole, the map's length included.
TEST_F(EditingTest, UndoingNewOrOpenGivesBackTheWholeMap) {
    // A default map of 520 bytes makes a 520-byte map; NEW after it shrinks to 512.
    fs::create_directory(dir / "DATAS");
    Bytes long_map = original;
    long_map.insert(long_map.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    test::Write_Bytes(dir.path() / "DATAS" / "ZX_Original.Chr", long_map);
    app_dir = dir.path();
    start = long_map;
    Open_Window();
    Select(3);

    Click_Cell(9);
    const Bytes drawn = Map();
    test::Write_Bytes(dir.path() / "DATAS" / "ZX_Original.Chr", original);
    QTest::mouseClick(commands->Button(Toolbar2::kNew), Qt::LeftButton);
    ASSERT_EQ(Map(), original);
    udg->Doc().Undo_Stack()->undo();
    EXPECT_EQ(Map(), drawn);
    EXPECT_EQ(Map().size(), 520u);
    udg->Doc().Undo_Stack()->redo();
    EXPECT_EQ(Map(), original);
    EXPECT_TRUE(messages.isEmpty());
}

// The saved state: at start-up, after SAVE and after OPEN; NEW is an ordinary change.
TEST_F(EditingTest, SaveAndOpenMarkTheMapSaved) {
    Document& doc = udg->Doc();
    EXPECT_FALSE(doc.Is_Modified());
    Click_Cell(3);
    EXPECT_TRUE(doc.Is_Modified());
    Click_Cell(3);
    EXPECT_TRUE(doc.Is_Modified()) << "two steps from the saved state, whatever the bytes";

    Click_Cell(3);
    choice = dir / "set.chr";
    Click_Command(Toolbar2::kSave);
    EXPECT_FALSE(doc.Is_Modified());
    EXPECT_EQ(test::Read_Bytes(dir / "set.chr"), Map());

    Click_Command(Toolbar2::kNew);
    EXPECT_TRUE(doc.Is_Modified());
    Click_Command(Toolbar2::kOpen);
    EXPECT_FALSE(doc.Is_Modified());
    doc.Undo_Stack()->undo(); // back to the map NEW made, which was never saved
    EXPECT_TRUE(doc.Is_Modified());

    choice = dir / "missing.chr"; // a failed OPEN changes nothing
    const Bytes map = Map();
    const int steps = doc.Undo_Stack()->count();
    Click_Command(Toolbar2::kOpen);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Map(), map);
    EXPECT_EQ(doc.Undo_Stack()->count(), steps);
    EXPECT_TRUE(doc.Is_Modified());
}

// A stroke: the pressed cell toggles, every cell passed over takes its new colour, also cells a
// fast move jumps over, and one undo takes the whole stroke back.
TEST_F(EditingTest, DragPaintsEveryCellOnItsWayAsOneStep) {
    const int c = 0; // all paper: a stroke in ink shows every cell it touched
    ASSERT_EQ(Char_Of(Map(), c), CharRows{});
    Drag({8 * 1 + 1, 8 * 1 + 2, 8 * 1 + 6, 8 * 6 + 6, 8 * 6 + 1});
    // Row 1 from column 1 to 6, column 6 down to row 6, row 6 back to column 1.
    const CharRows expected{0x00, 0x7E, 0x02, 0x02, 0x02, 0x02, 0x7E, 0x00};
    EXPECT_EQ(Char_Of(Map(), c), expected);
    EXPECT_EQ(Stack()->count(), 1);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(grid->Cell(k)->Colour(), (expected[k / 8] >> (7 - k % 8)) & 1 ? kInk : kPaper)
            << k;

    // A stroke started on ink rubs out, and leaves paper cells paper.
    Drag({8 * 1 + 3, 8 * 1 + 4, 8 * 2 + 4, 8 * 2 + 5, 8 * 2 + 6});
    EXPECT_EQ(Char_Of(Map(), c), (CharRows{0x00, 0x66, 0x00, 0x02, 0x02, 0x02, 0x7E, 0x00}));
    EXPECT_EQ(Stack()->count(), 2);

    Stack()->undo();
    EXPECT_EQ(Char_Of(Map(), c), expected);
    Stack()->undo();
    EXPECT_EQ(Map(), original);

    // A diagonal jump across the whole grid in one event: every cell of the diagonal, and only
    // cells the line crosses beside it.
    Drag({0, 63});
    EXPECT_EQ(Stack()->count(), 1);
    for (int k = 0; k < 64; ++k) {
        const int row = k / 8, col = k % 8;
        const bool ink = (Map()[static_cast<std::size_t>(8 * c + row)] >> (7 - col)) & 1;
        if (row == col) {
            EXPECT_TRUE(ink) << "skipped cell " << k;
        } else if (std::abs(row - col) > 1) {
            EXPECT_FALSE(ink) << "stray cell " << k;
        }
    }
    // Leaving the grid and coming back: cells outside are none, the way back is painted.
    Stack()->undo();
    QWindow* window = udg->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, Window_Point(8 * 4 + 0));
    QTest::mouseMove(window, Window_Point(8 * 4 + 0) + QPoint(-60, 0));
    QTest::mouseMove(window, Window_Point(8 * 4 + 2));
    QTest::mouseRelease(window, Qt::LeftButton, {}, Window_Point(8 * 4 + 2));
    EXPECT_EQ(Char_Of(Map(), c), (CharRows{0, 0, 0, 0, 0xE0, 0, 0, 0}));
    EXPECT_EQ(Stack()->count(), 1); // the undone diagonal made way for it
}

// A left press whose release never reaches the grid (a right click opened the menu meanwhile,
// and the menu took the release): the stroke ends there. INV after it is a step of its own, and
// the next click on that cell toggles it.
TEST_F(EditingTest, AStrokeWhoseReleaseWasLostEndsThere) {
    QWindow* window = udg->windowHandle();
    QMenu* menu = udg->Actions().Context_Menu();
    QTest::mousePress(window, Qt::LeftButton, {}, Window_Point(9));
    QTest::mousePress(window, Qt::RightButton, {}, Window_Point(9));
    ASSERT_TRUE(menu->isVisible());
    // Let go above the menu, which opened down and right from the click.
    QTest::mouseRelease(window, Qt::RightButton, {}, Window_Point(0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, Window_Point(0));
    menu->hide();
    const CharRows drawn{0x00, 0x40, 0, 0, 0, 0, 0, 0}; // character 0 is all paper
    ASSERT_EQ(Char_Of(Map(), 0), drawn);

    Key(Qt::ControlModifier | Qt::Key_I);
    EXPECT_EQ(Stack()->count(), 2) << "INV merged into the drawing";
    Stack()->undo();
    EXPECT_EQ(Char_Of(Map(), 0), drawn);

    Click_Cell(9);
    EXPECT_EQ(Map(), original) << "the click was swallowed";
    Click_Cell(9);
    EXPECT_EQ(Char_Of(Map(), 0), drawn);
}

// Every command that the command bar, the keys and the context menu reach changes the map only
// through one undoable step: undo gives the map back exactly, redo the command's result.
TEST_F(EditingTest, EveryCommandChangesTheMapOnlyThroughAnUndoableStep) {
    using A = EditorActions;
    // The commands that change the map (the cell cursor stands on a cell: Space toggles it).
    const std::set<A::Id> changing = {A::kNew,
                                      A::kOpen,
                                      A::kPaste,
                                      A::kDelete,
                                      A::kInvert,
                                      A::kMirror,
                                      A::kFlip,
                                      A::kRollUp,
                                      A::kRollDown,
                                      A::kRollLeft,
                                      A::kRollRight,
                                      A::kRotateClockwise,
                                      A::kPasteText,
                                      A::kRotateAnticlockwise,
                                      A::kRevertToOriginal,
                                      A::kRevertToSaved,
                                      A::kImportPicture,
                                      A::kToggleCell};
    std::map<const QAction*, A::Id> ids;
    for (int id = 0; id < A::kCount; ++id)
        ids[udg->Actions().Action(static_cast<A::Id>(id))] = static_cast<A::Id>(id);

    // What the commands that ask are answered: a map to open, a picture to import, a place for
    // what they write, a first line number.
    test::Write_Bytes(dir / "other.chr", test::Random_Bytes(kMapSize, 1));
    Bytes png;
    ASSERT_TRUE(Png_Bytes(test::Random_Bytes(kMapSize, 2), 2, png).ok());
    test::Write_Bytes(dir / "set.png", png);
    int written = 0;
    udg->File_Commands().Dialog().Set_Chooser([&](const clsCDEx& dialog, bool) {
        const fs::path path = dialog.DialogTitle.startsWith("Load") ? dir / "other.chr"
                              : dialog.DialogTitle.startsWith("Import")
                                  ? dir / "set.png"
                                  : dir / ("out" + std::to_string(++written));
        return std::optional(QString::fromStdString(path.string()));
    });
    udg->File_Commands().Set_Input_Box([](const QString&, const QString&, const QString&) {
        return std::optional(QString("8000"));
    });
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(Char_To_Text(Char_Of(original, 20))));
    Select(5);
    Click_Command(Toolbar2::kCopy);

    // Before each command the current character is one never seen before, so that each command
    // that can change the map does.
    std::uint32_t seed = 100;
    const auto run = [&](const std::string& name, const std::function<void()>& command) {
        SCOPED_TRACE(name);
        Select(43);
        grid->Set_Cursor(9);
        const Bytes rows = test::Random_Bytes(8, ++seed);
        CharRows fresh{};
        std::copy(rows.begin(), rows.end(), fresh.begin());
        udg->Doc().Set_Char(43, fresh, QStringLiteral("Fresh"));
        const Bytes before = Map();
        const int index = Stack()->index();
        command();
        if (Map() == before) {
            EXPECT_EQ(Stack()->index(), index);
            return false;
        }
        const Bytes after = Map();
        EXPECT_EQ(Stack()->index(), index + 1);
        Stack()->undo();
        EXPECT_EQ(Map(), before);
        Stack()->redo();
        EXPECT_EQ(Map(), after);
        return true;
    };

    std::set<A::Id> by_menu, by_key, by_button, with_keys;
    std::function<void(QMenu*)> each_entry = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                each_entry(a->menu());
            else if (ids.contains(a) && run(a->text().toStdString(), [a] { a->trigger(); }))
                by_menu.insert(ids[a]);
        }
    };
    each_entry(udg->Actions().Context_Menu());
    for (const auto& [action, id] : ids) {
        if (action->shortcut().isEmpty())
            continue;
        with_keys.insert(id);
        const QKeyCombination key = action->shortcut()[0];
        if (run(action->shortcut().toString().toStdString(), [&] { Key(key); }))
            by_key.insert(id);
    }
    for (int index = 1; index <= CommandBar::kPositions; ++index)
        if (run("Toolbar2 " + std::to_string(index), [&] { udg->Toolbar2_ButtonClick(index); }))
            by_button.insert(ids[commands->Action(index)]);

    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(by_menu, changing);
    std::set<A::Id> keyed;
    std::ranges::set_intersection(changing, with_keys, std::inserter(keyed, keyed.end()));
    EXPECT_EQ(by_key, keyed);
    EXPECT_EQ(by_button, (std::set<A::Id>{A::kNew, A::kOpen, A::kPaste, A::kDelete, A::kInvert,
                                          A::kMirror, A::kFlip}));
}

struct KeyCase {
    const char* name;
    QKeyCombination keys;
    std::function<void(std::span<std::uint8_t>, int)> expected; // on the current character
};

// Each key, as a real key event, does to the current character what its command does.
TEST_F(EditingTest, KeysRunTheCommandsOnTheCurrentCharacter) {
    const auto roll = [](Roll d) {
        return [d](std::span<std::uint8_t> m, int c) { Roll_Char(m, c, d); };
    };
    const auto turn = [](bool cw) {
        return [cw](std::span<std::uint8_t> m, int c) { Rotate_Char(m, c, cw); };
    };
    const KeyCase table[] = {
        {"Delete", QKeyCombination(Qt::Key_Delete), Clear_Char},
        {"Ctrl+I", Qt::ControlModifier | Qt::Key_I, Invert_Char},
        {"H", QKeyCombination(Qt::Key_H), Mirror_Char},
        {"V", QKeyCombination(Qt::Key_V), Flip_Char},
        {"Shift+Up", Qt::ShiftModifier | Qt::Key_Up, roll(Roll::Up)},
        {"Shift+Down", Qt::ShiftModifier | Qt::Key_Down, roll(Roll::Down)},
        {"Shift+Left", Qt::ShiftModifier | Qt::Key_Left, roll(Roll::Left)},
        {"Shift+Right", Qt::ShiftModifier | Qt::Key_Right, roll(Roll::Right)},
        {"R", QKeyCombination(Qt::Key_R), turn(true)},
        {"Shift+R", Qt::ShiftModifier | Qt::Key_R, turn(false)},
    };
    const int c = 43; // "F": no symmetry hides a wrong command
    Select(c);
    for (const KeyCase& k : table) {
        SCOPED_TRACE(k.name);
        Bytes expected = Map();
        k.expected(expected, c);
        ASSERT_NE(expected, Map());
        Key(k.keys);
        EXPECT_EQ(Map(), expected);
        EXPECT_EQ(grid->Cell(9)->Colour(), (expected[8 * c + 1] & 0x40) ? kInk : kPaper);
        Key(Qt::ControlModifier | Qt::Key_Z);
        EXPECT_EQ(Map(), original);
        Key(Qt::ControlModifier | Qt::Key_Y);
        EXPECT_EQ(Map(), expected);
        Key(Qt::ControlModifier | Qt::Key_Z);
        Key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
        EXPECT_EQ(Map(), expected);
        Key(Qt::ControlModifier | Qt::Key_Z);
    }
    EXPECT_EQ(Cur_Char(), c);
}

TEST_F(EditingTest, KeysForTheToolbarsFileCommandsAndCopyAndPaste) {
    Select(5);
    Key(Qt::ControlModifier | Qt::Key_V); // nothing copied yet: nothing to paste
    EXPECT_EQ(Stack()->count(), 0);
    Key(Qt::ControlModifier | Qt::Key_C);
    EXPECT_TRUE(commands->Button(Toolbar2::kPaste)->isEnabled());
    Select(40);
    Key(Qt::ControlModifier | Qt::Key_V);
    EXPECT_EQ(Char_Of(Map(), 40), Char_Of(original, 5));

    Key(Qt::ControlModifier | Qt::Key_N);
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(Stack()->count(), 2);

    Key(Qt::ControlModifier | Qt::Key_S); // cancelled
    Key(Qt::ControlModifier | Qt::Key_O);
    EXPECT_EQ(titles, QStringList({"Save UDG character map...", "Load UDG character map..."}));
}

// Page Up and Down, Home and End go through the scroll bar; the arrows move a cell cursor that
// Space draws with.
TEST_F(EditingTest, KeysMoveThroughCharactersAndCells) {
    const struct {
        Qt::Key key;
        int from, to;
    } moves[] = {{Qt::Key_PageDown, 10, 11}, {Qt::Key_PageUp, 10, 9}, {Qt::Key_PageUp, 0, 0},
                 {Qt::Key_PageDown, 63, 63}, {Qt::Key_Home, 30, 0},   {Qt::Key_End, 30, 63}};
    for (const auto& m : moves) {
        Select(m.from);
        QTest::keyClick(udg.get(), m.key);
        EXPECT_EQ(Cur_Char(), m.to) << m.key << " from " << m.from;
        EXPECT_EQ(scroll->value(), m.to);
        EXPECT_EQ(udg->findChild<QLabel*>("dec")->text(), QString::number(m.to));
    }

    Select(0); // all paper
    EXPECT_EQ(grid->Cursor(), -1) << "no cursor until the keyboard asks for one";
    QTest::keyClick(udg.get(), Qt::Key_Right);
    QTest::keyClick(udg.get(), Qt::Key_Right);
    QTest::keyClick(udg.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Cursor(), 8 * 1 + 2);
    EXPECT_TRUE(grid->Cell(8 * 1 + 2)->Has_Cursor());
    QTest::keyClick(udg.get(), Qt::Key_Space);
    EXPECT_EQ(Map()[1], 0x20);
    for (int i = 0; i < 9; ++i) // stops at the edges
        QTest::keyClick(udg.get(), Qt::Key_Left);
    QTest::keyClick(udg.get(), Qt::Key_Up);
    QTest::keyClick(udg.get(), Qt::Key_Up);
    EXPECT_EQ(grid->Cursor(), 0);
    EXPECT_FALSE(grid->Cell(8 * 1 + 2)->Has_Cursor());
    QTest::keyClick(udg.get(), Qt::Key_Space);
    EXPECT_EQ(Map()[0], 0x80);
    Key(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(Map()[0], 0x00);
}

// The first Space draws: the cursor, hidden until then, stands on the top-left cell and shows.
TEST_F(EditingTest, TheFirstSpaceTogglesTheTopLeftCellAndShowsTheCursor) {
    ASSERT_EQ(grid->Cursor(), -1);
    QTest::keyClick(udg->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(Map()[0], 0x80);
    EXPECT_EQ(grid->Cursor(), 0);
    EXPECT_TRUE(grid->Cell(0)->Has_Cursor());
    EXPECT_EQ(Stack()->count(), 1);
    QTest::keyClick(udg->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(Map(), original);
}

// The menu key and Shift+F10, pressed on the window, open the context menu at the cell cursor
// when the grid has the focus, and at the current character's thumbnail when the picker has it
// (a click gives it either).
TEST_F(EditingTest, TheMenuKeyAndShiftF10OpenTheMenuWhereTheFocusIs) {
    QMenu* menu = udg->Actions().Context_Menu();
    std::optional<QPoint> at_grid, at_picker;
    QObject::connect(grid, &GridView::menuRequested, [&](QPoint at) { at_grid = at; });
    QObject::connect(picker, &Picker::menuRequested, [&](int, QPoint at) { at_picker = at; });
    const QKeyCombination keys[] = {QKeyCombination(Qt::Key_Menu), Qt::ShiftModifier | Qt::Key_F10};
    for (const QKeyCombination key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const auto press = [&] {
            at_grid.reset();
            at_picker.reset();
            QTest::keyClick(udg->windowHandle(), key.key(), key.keyboardModifiers());
            EXPECT_TRUE(menu->isVisible());
            menu->hide();
        };

        Click_Cell(12);
        Click_Cell(12);
        ASSERT_TRUE(grid->hasFocus());
        for (Qt::Key arrow : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(udg->windowHandle(), arrow);
        ASSERT_EQ(grid->Cursor(), 10);
        press();
        EXPECT_EQ(at_grid, grid->mapToGlobal(grid->Cell(10)->geometry().center()));
        EXPECT_FALSE(at_picker);

        Select(20);
        ASSERT_TRUE(picker->hasFocus());
        press();
        EXPECT_EQ(at_picker, picker->mapToGlobal(picker->Button(21)->geometry().center()));
        EXPECT_FALSE(at_grid);
        EXPECT_EQ(Cur_Char(), 20);
        grid->Set_Cursor(-1);
    }
    EXPECT_EQ(Map(), original);
}

// A menu shows an action's first key only: every key that works, the platform's own among them
// (Ctrl+Insert, Shift+Insert...), is in the tip that the entry shows under the pointer.
TEST_F(EditingTest, TheMenuShowsEveryKeyOfEachCommand) {
    std::set<QAction*> tipped;
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        menu->popup(udg->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction* a : menu->actions()) {
            if (a->menu() || a->shortcuts().size() < 2)
                continue;
            QStringList keys;
            for (const QKeySequence& key : a->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
            const QPoint at = menu->actionGeometry(a).center();
            QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
            QApplication::sendEvent(menu, &help);
            EXPECT_EQ(QToolTip::text(), keys.join(QStringLiteral(", "))) << a->text().toStdString();
            tipped.insert(a);
        }
        menu->hide();
        for (QAction* a : menu->actions())
            if (a->menu())
                check(a->menu());
    };
    check(udg->Actions().Context_Menu());
    const auto& actions = udg->Actions();
    for (QAction* expected : {actions.Action(EditorActions::kCopy),
                              actions.Action(EditorActions::kPaste), actions.Redo()})
        EXPECT_TRUE(tipped.contains(expected)) << expected->text().toStdString();

    udg->findChild<QAction*>("ScreenAction")->trigger();
    auto* screen = udg->findChild<ScreenLink*>()->Window();
    ASSERT_NE(screen, nullptr);
    check(screen->Context_Menu());
    EXPECT_TRUE(tipped.contains(screen->Copy_Action()));
}

TEST_F(EditingTest, ClipboardTextCopiesACharacterAndPastesItBack) {
    Select(43);
    Key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              Char_To_Text(Char_Of(original, 43)));
    Select(7);
    Key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V);
    EXPECT_EQ(Char_Of(Map(), 7), Char_Of(original, 43));
    EXPECT_EQ(Stack()->count(), 1);
    EXPECT_TRUE(messages.isEmpty());

    QGuiApplication::clipboard()->setText(
        QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18"));
    Key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V);
    EXPECT_EQ(Char_Of(Map(), 7), (CharRows{0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18}));

    const Bytes map = Map();
    for (const char* text : {"", "hello", "18 3C 7E FF FF 7E 3C"}) {
        messages.clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        Key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V);
        EXPECT_EQ(Map(), map) << text;
        EXPECT_EQ(Stack()->count(), 2) << text;
        ASSERT_EQ(messages.size(), 1) << text;
        EXPECT_TRUE(messages[0].contains("no character")) << messages[0].toStdString();
    }
}

// The context menu lists every command with its shortcut, on the grid and on the picker.
TEST_F(EditingTest, ContextMenuOffersEveryCommandAndTheReverts) {
    QMenu* menu = udg->Actions().Context_Menu();
    QList<QAction*> all;
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                all << a;
        }
    };
    collect(menu);
    for (int id = 0; id < EditorActions::kCount; ++id) {
        QAction* action = udg->Actions().Action(static_cast<EditorActions::Id>(id));
        EXPECT_TRUE(all.contains(action)) << action->text().toStdString();
        const bool has_key =
            id != EditorActions::kRevertToOriginal && id != EditorActions::kRevertToSaved &&
            id != EditorActions::kExportAs && id != EditorActions::kImportPicture &&
            id != EditorActions::kListing && id != EditorActions::kLoader;
        EXPECT_EQ(!action->shortcut().isEmpty(), has_key) << action->text().toStdString();
    }
    EXPECT_TRUE(all.contains(udg->Actions().Undo()));
    EXPECT_TRUE(all.contains(udg->Actions().Redo()));

    // Right-click on a thumbnail acts on that character.
    QToolButton* thumb = picker->Button(21);
    QContextMenuEvent on_thumb(QContextMenuEvent::Mouse, thumb->geometry().center(),
                               picker->mapToGlobal(thumb->geometry().center()));
    QApplication::sendEvent(picker, &on_thumb);
    EXPECT_EQ(Cur_Char(), 20);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QContextMenuEvent on_grid(QContextMenuEvent::Mouse, QPoint(50, 50),
                              grid->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(grid->Cell(12), &on_grid);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // The reverts: the character as in the ZX81 set, and as last saved.
    Click_Command(Toolbar2::kInv);
    choice = dir / "saved.chr";
    Click_Command(Toolbar2::kSave);
    Click_Command(Toolbar2::kDel);
    udg->Actions().Action(EditorActions::kRevertToSaved)->trigger();
    const CharRows inverted = Char_Of(Map(), 20);
    for (std::size_t r = 0; r < 8; ++r)
        EXPECT_EQ(inverted[r], original[8 * 20 + r] ^ 0xFF);
    udg->Actions().Action(EditorActions::kRevertToOriginal)->trigger();
    EXPECT_EQ(Map(), original);
    Stack()->undo();
    EXPECT_EQ(Char_Of(Map(), 20), inverted);
}

// Closing with unsaved work asks once: save, discard or cancel.
TEST_F(EditingTest, ClosingWithUnsavedWorkAsksFirst) {
    enum class Choice { Path, Cancel, Unwritable };
    const struct {
        const char* name;
        bool edit;
        std::optional<UDG::Close_Answer> answer; // nullopt: must not be asked
        Choice dialog;
        bool closes;
    } table[] = {
        {"clean map", false, std::nullopt, Choice::Cancel, true},
        {"discard", true, UDG::Close_Answer::kDiscard, Choice::Cancel, true},
        {"cancel", true, UDG::Close_Answer::kCancel, Choice::Cancel, false},
        {"save", true, UDG::Close_Answer::kSave, Choice::Path, true},
        {"save, dialog cancelled", true, UDG::Close_Answer::kSave, Choice::Cancel, false},
        {"save fails", true, UDG::Close_Answer::kSave, Choice::Unwritable, false},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        Open_Window();
        int asked = 0;
        udg->Set_Close_Question([&](const Close_Question&) {
            ++asked;
            return t.answer.value_or(UDG::Close_Answer::kCancel);
        });
        if (t.edit)
            Click_Cell(20);
        const fs::path target = dir / "closing.chr";
        fs::remove(target);
        choice = t.dialog == Choice::Path         ? std::optional(target)
                 : t.dialog == Choice::Unwritable ? std::optional(dir / "no" / "such" / "f.chr")
                                                  : std::nullopt;
        EXPECT_EQ(udg->close(), t.closes);
        EXPECT_EQ(asked, t.answer ? 1 : 0);
        EXPECT_EQ(udg->isVisible(), !t.closes);
        EXPECT_EQ(fs::exists(target), t.dialog == Choice::Path && t.answer);
        if (t.dialog == Choice::Path && t.answer) {
            EXPECT_EQ(test::Read_Bytes(target), Map());
        }
        EXPECT_EQ(messages.size(), t.dialog == Choice::Unwritable ? 1 : 0);
    }
}

} // namespace
} // namespace tavrin
