// The ZX81 screen as a document, through the real windows: one history with the map, the typing
// that merges, screen files opened and saved from the screen window, the close question and
// recovery of an unsaved screen.
#include "dialogs/clsCDEx.h"
#include "formats/display_file.h"
#include "formats/show_program.h"
#include "model/charmap.h"
#include "model/recovery_files.h"
#include "model/zx81_screen.h"
#include "tests/support/editor_test.h"
#include "ui/document.h"
#include "ui/grid_view.h"
#include "ui/recovery.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_link.h"
#include "ui/screen_view.h"
#include "ui/screen_window.h"
#include "ui/udg.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

constexpr int Cell(int row, int column) {
    return row * kScreenColumns + column;
}

class ScreenDocumentTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        Open_Window();
    }

    void Open_Window() {
        Make_Window();
        udg->Set_Close_Question([this](const Close_Question& question) {
            asked.push_back(question);
            return answer;
        });
        udg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(udg.get()));
        link = udg->findChild<ScreenLink*>();
        ASSERT_NE(link, nullptr);
        link->Files().Dialog().Set_Chooser([this](const clsCDEx& dialog, bool) {
            dialogs << dialog.DialogTitle;
            return choice ? std::optional(QString::fromStdString(choice->string())) : std::nullopt;
        });
        QTest::keyClick(udg.get(), Qt::Key_F2);
        window = link->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->Set_Message_Sink([this](const QString& text) { messages << text; });
        view = window->View();
        grid = udg->findChild<GridView*>("Picture1");
        ASSERT_NE(grid, nullptr);
    }

    ScreenDocument& Screen() { return link->Screen(); }
    const ScreenText& Text() const { return link->Text(); }
    QUndoStack& Stack() { return *udg->Doc().Undo_Stack(); }
    QString Status() const {
        return window->findChild<QLabel*>("CellStatus")->text() + QLatin1Char('\n') +
               window->findChild<QLabel*>("SetStatus")->text();
    }
    void Type(const QString& text) {
        for (QChar ch : text)
            QTest::keyClick(view, ch.toLatin1());
    }
    void Click_Grid(int k) { QTest::mouseClick(grid->Cell(k), Qt::LeftButton); }
    void Click_Screen(int cell) {
        QTest::mouseClick(view, Qt::LeftButton, {}, view->Cell_Rect(cell).center());
    }

    ScreenLink* link = nullptr;
    ScreenWindow* window = nullptr;
    ScreenView* view = nullptr;
    GridView* grid = nullptr;
    std::optional<fs::path> choice; // what the file dialog returns; nullopt: Cancel
    QStringList dialogs;            // the titles of the dialogs shown
    std::vector<Close_Question> asked;
    UDG::Close_Answer answer = UDG::Close_Answer::kCancel;
    test::TempDir dir;
};

// Map and screen steps interleaved: Ctrl+Z in either window undoes the latest, whichever it
// touched, and shows it; Redo goes forward in the same order. Each document keeps its own saved
// state through the other's steps.
TEST_F(ScreenDocumentTest, OneHistoryForTheMapAndTheScreen) {
    struct State {
        Bytes map;
        ScreenCodes codes;
        int cursor;
        int current;
    };
    const auto now = [this] { return State{Map(), Text().Codes(), Text().Cursor(), Cur_Char()}; };
    std::vector<State> states{now()};
    const std::vector<std::function<void()>> steps = {
        [this] { Click_Grid(9); }, // map
        [this] {                   // screen: a click, then typing
            Screen().Set_Cursor(Cell(12, 4));
            Type("AB");
        },
        [this] {
            udg->Doc().Select_Char(50);
            Click_Grid(27);
        },
        [this] { Click_Screen(Cell(20, 30)); }, // places character 50
        [this] { QTest::keyClick(view, Qt::Key_Delete); },
    };
    for (const auto& step : steps) {
        step();
        states.push_back(now());
    }
    ASSERT_EQ(Stack().count(), 5);
    ASSERT_NE(states[1].map, states[0].map);
    ASSERT_NE(states[2].codes, states[1].codes);

    // Undo alternates between the windows' keys; each undo gives the state before its step,
    // with the screen cursor where a screen step happened and a map step's character selected.
    for (int i = 5; i >= 1; --i) {
        SCOPED_TRACE(i);
        QWidget* target = i % 2 ? static_cast<QWidget*>(view) : grid;
        target->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        const State& want = states[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(Map(), want.map);
        EXPECT_EQ(Text().Codes(), want.codes);
        const bool screen_step = i == 2 || i == 4 || i == 5;
        if (screen_step) { // shown: the screen window comes forward
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            EXPECT_EQ(Text().Cursor(), states[static_cast<std::size_t>(i)].cursor -
                                           (i == 2 ? 2 : 0)); // where typing began
        } else {
            EXPECT_EQ(Cur_Char(), i == 1 ? states[1].current : 50);
        }
    }
    EXPECT_FALSE(udg->Doc().Is_Modified());
    EXPECT_FALSE(Screen().Is_Modified());
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Map(), states[static_cast<std::size_t>(i)].map);
        EXPECT_EQ(Text().Codes(), states[static_cast<std::size_t>(i)].codes);
        EXPECT_EQ(udg->Doc().Is_Modified(), true);
        EXPECT_EQ(Screen().Is_Modified(), i >= 2);
    }

    // Clearing is a step too: all spaces, the cursor home; undo brings both back.
    window->Clear_Action()->trigger();
    EXPECT_EQ(Text().Codes(), ScreenCodes{});
    EXPECT_EQ(Text().Cursor(), 0);
    Stack().undo();
    EXPECT_EQ(Text().Codes(), states[5].codes);
    EXPECT_EQ(Text().Cursor(), states[5].cursor);

    // Saving one leaves the other unsaved; undoing the other's steps leaves the saved one saved.
    Screen().Mark_Saved();
    Stack().undo(); // the Delete
    EXPECT_TRUE(Screen().Is_Modified());
    Stack().redo();
    EXPECT_FALSE(Screen().Is_Modified());
    udg->Doc().Mark_Saved();
    for (int i = 0; i < 2; ++i)
        Stack().undo(); // Delete and the placed character: screen steps only
    EXPECT_FALSE(udg->Doc().Is_Modified());
    EXPECT_TRUE(Screen().Is_Modified());
    EXPECT_TRUE(Status().contains("Screen not saved")) << Status().toStdString();
}

// Typing merges into one step while it goes on along a row; a cursor move, the end of a row,
// Ctrl+Z or a save ends the step.
TEST_F(ScreenDocumentTest, TypingMergesAlongARowUntilTheCursorMoves) {
    const struct {
        const char* name;
        int start;
        std::function<void()> keys;
        int steps;
        int left_by_one_undo; // typed characters still there after one undo
    } table[] = {
        {"a word", Cell(10, 0), [this] { Type("HELLO"); }, 1, 0},
        {"over the end of a row", Cell(10, 29), [this] { Type("HELLO"); }, 2, 3},
        {"an arrow between", Cell(10, 0),
         [this] {
             Type("HE");
             QTest::keyClick(view, Qt::Key_Right);
             Type("LLO");
         },
         2, 2},
        {"a click between", Cell(10, 0),
         [this] {
             Type("HE");
             Screen().Set_Cursor(Cell(10, 2)); // where typing would go on: still a move
             Type("LLO");
         },
         2, 2},
        {"a save between", Cell(10, 0),
         [this] {
             Type("HE");
             Screen().Mark_Saved();
             Type("LLO");
         },
         2, 2},
        {"undo between", Cell(10, 0),
         [this] {
             Type("HEX");
             Stack().undo();
             Type("HE");
         },
         1, 0},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        Stack().clear();
        Screen().Set_Codes(ScreenCodes{}, t.start, QStringLiteral("Clear"));
        Stack().clear();
        t.keys();
        EXPECT_EQ(Stack().index(), t.steps);
        Stack().undo();
        int left = 0;
        for (int cell = 0; cell < kScreenCells; ++cell)
            left += Text().Code(cell) != 0;
        EXPECT_EQ(left, t.left_by_one_undo);
    }
}

// Open screen, Save screen and Save screen as… from the screen window, with their messages:
// every layout opens as one undoable step and is the saved screen; a failure changes nothing.
TEST_F(ScreenDocumentTest, ScreenFilesOpenAndSaveThroughTheWindow) {
    const ScreenCodes screen = test::Random_Screen(7);
    Bytes program;
    ASSERT_TRUE(Show_Program_Bytes(original, screen, program).ok());
    Bytes unshown = Display_File_Bytes(screen);
    unshown[1] = 0x40;
    unshown[2] = 0xC5;
    test::Write_Bytes(dir / "title.d81", Display_File_Bytes(screen));
    test::Write_Bytes(dir / "game.p", program);
    test::Write_Bytes(dir / "odd.d81", unshown);
    test::Write_Bytes(dir / "bad.d81", Bytes(100, 0x01));

    const struct {
        const char* file;
        bool opens;
        const char* message; // part of the message told; empty: none
    } table[] = {
        {"title.d81", true, ""},
        {"game.p", true, ""},
        {"odd.d81", true, "2 codes the screen cannot show"},
        {"bad.d81", false, "The screen was not opened."},
        {"missing.d81", false, "The screen was not opened."},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.file);
        Screen().Set_Codes(ScreenText().Codes(), 0, QStringLiteral("Start"));
        const ScreenCodes before = Text().Codes();
        const int steps = Stack().index();
        messages.clear();
        choice = dir / t.file;
        window->Open_Screen_Action()->trigger();
        if (t.opens) {
            ScreenCodes expected = screen;
            if (std::string(t.file) == "odd.d81")
                expected[0] = expected[1] = 0;
            EXPECT_EQ(Text().Codes(), expected);
            EXPECT_FALSE(Screen().Is_Modified());
            EXPECT_EQ(Stack().index(), steps + 1);
            Stack().undo();
            EXPECT_EQ(Text().Codes(), before);
        } else {
            EXPECT_EQ(Text().Codes(), before);
            EXPECT_EQ(Stack().index(), steps);
        }
        if (*t.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(t.message)) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        }
    }

    // Opened from a program file, Save asks where the display file goes (the .P stays as it
    // was); then Ctrl+S saves there without asking.
    choice = dir / "game.p";
    window->Open_Screen_Action()->trigger();
    Type("Z");
    EXPECT_TRUE(Screen().Is_Modified());
    dialogs.clear();
    choice = dir / "title2";
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs, QStringList{"Save screen as…"});
    EXPECT_EQ(test::Read_Bytes(dir / "title2.d81"), Display_File_Bytes(Text().Codes()));
    EXPECT_EQ(test::Read_Bytes(dir / "game.p"), program);
    EXPECT_FALSE(Screen().Is_Modified());
    EXPECT_TRUE(Status().contains("Screen saved")) << Status().toStdString();
    Type("Y");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(test::Read_Bytes(dir / "title2.d81"), Display_File_Bytes(Text().Codes()));

    // Export screen as… takes the format from a typed extension.
    choice = dir / "show.p";
    window->Export_Screen_Action()->trigger();
    Bytes shown;
    ASSERT_TRUE(Show_Program_Bytes(Map(), Text().Codes(), shown).ok());
    EXPECT_EQ(test::Read_Bytes(dir / "show.p"), shown);

    // Named on the command line (--screen): the saved screen, with no step before it.
    ASSERT_TRUE(udg->Open_Screen_At_Start(QString::fromStdString((dir / "game.p").string())).ok());
    EXPECT_EQ(Text().Codes(), screen);
    EXPECT_FALSE(Screen().Is_Modified());
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_FALSE(udg->Open_Screen_At_Start(QStringLiteral("/no/such/folder/s.d81")).ok());
    EXPECT_EQ(Text().Codes(), screen);

    // A save that fails is told and leaves the screen unsaved.
    Type("X");
    messages.clear();
    choice = dir / "no such folder" / "x.d81";
    window->Save_Screen_As_Action()->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The screen was not saved.")) << messages[0].toStdString();
    EXPECT_TRUE(Screen().Is_Modified());
}

// The close question names what is unsaved; Save saves each part through its own dialog.
TEST_F(ScreenDocumentTest, TheCloseQuestionNamesTheScreen) {
    const struct {
        bool map;
        bool screen;
        const char* text;
    } table[] = {
        {false, true, "The ZX81 screen has changes that are not saved."},
        {true, true, "The character map and the ZX81 screen have changes that are not saved."},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.text);
        Open_Window();
        if (t.map)
            Click_Grid(5);
        if (t.screen)
            Type("AB");
        asked.clear();
        answer = UDG::Close_Answer::kCancel;
        EXPECT_FALSE(udg->close());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, t.text);
    }
    // Save: the map through SAVE's dialog, then the screen through its own; then it closes.
    udg->File_Commands().Dialog().Set_Chooser([this](const clsCDEx&, bool) {
        return std::optional(QString::fromStdString((dir / "kept.chr").string()));
    });
    choice = dir / "kept.d81";
    dialogs.clear();
    answer = UDG::Close_Answer::kSave;
    const ScreenCodes codes = Text().Codes();
    EXPECT_TRUE(udg->close());
    EXPECT_EQ(dialogs, QStringList{"Save screen as…"});
    EXPECT_EQ(test::Read_Bytes(dir / "kept.d81"), Display_File_Bytes(codes));
    EXPECT_TRUE(fs::exists(dir / "kept.chr"));
    EXPECT_FALSE(Screen().Is_Modified());
    EXPECT_FALSE(udg->Doc().Is_Modified());
}

// An unsaved screen is kept beside the map as recovery-<pid>.d81 and comes back, unsaved, in
// the next run that opens it.
TEST_F(ScreenDocumentTest, AnUnsavedScreenIsRecovered) {
    const fs::path folder = dir / "state";
    udg->Enable_Recovery(folder);
    Recovery& recovery = *udg->Recovery_Keeper();
    Screen().Set_Cursor(Cell(15, 0));
    Type("SAVED");
    ASSERT_TRUE(recovery.Write_Now().ok());
    const fs::path kept = recovery.File(".d81");
    ASSERT_EQ(test::Read_Bytes(kept), Display_File_Bytes(Text().Codes()));
    EXPECT_FALSE(fs::exists(recovery.File(".chr"))) << "the map is saved";
    const ScreenCodes typed = Text().Codes();

    // As a crashed run leaves it: the file under a pid no process has.
    ASSERT_TRUE(Make_Private_Dir(folder).ok());
    const fs::path left = Recovery_File(folder, test::Dead_Pid(), ".d81");
    fs::rename(kept, left);
    Open_Window();
    udg->Enable_Recovery(folder);
    udg->Recovery_Keeper()->Set_Offer([](const Recovered_Run&) { return Recovery::Answer::kOpen; });
    udg->Offer_Recovered();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Text().Codes(), typed);
    EXPECT_TRUE(Screen().Is_Modified());
    EXPECT_FALSE(udg->Doc().Is_Modified());
    EXPECT_FALSE(fs::exists(left));

    // Saved, nothing is kept any more.
    choice = dir / "done.d81";
    window->Save_Screen_Action()->trigger();
    EXPECT_FALSE(fs::exists(udg->Recovery_Keeper()->File(".d81")));
}

} // namespace
} // namespace tavrin
