// Nothing lost on the way out, through the real window: the question before closing after NEW,
// OPEN, a drop or an imported picture, logout, the text question, and recovery of unsaved work.
#include "dialogs/clsCDEx.h"
#include "formats/png_picture.h"
#include "model/charmap.h"
#include "model/recovery_files.h"
#include "tests/support/editor_test.h"
#include "ui/command_bar.h"
#include "ui/editor_actions.h"
#include "ui/grid_view.h"
#include "ui/recovery.h"
#include "ui/udg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using test::Toolbar2;
using Answer = UDG::Close_Answer;

class ClosingTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        test::Write_Bytes(dir / "other.chr", test::Random_Bytes(kMapSize, 1));
        Bytes png;
        ASSERT_TRUE(Png_Bytes(test::Random_Bytes(kMapSize, 2), 2, png).ok());
        test::Write_Bytes(dir / "set.png", png);
        Open_Window();
    }

    void Open_Window() {
        Make_Window();
        udg->File_Commands().Dialog().Set_Chooser([this](const clsCDEx&, bool) {
            return choice ? std::optional(QString::fromStdString(choice->string())) : std::nullopt;
        });
        udg->Set_Close_Question([this](const Close_Question& question) {
            asked.push_back(question);
            return answer;
        });
        udg->show();
        grid = udg->findChild<GridView*>("Picture1");
        commands = udg->findChild<CommandBar*>("Toolbar2");
        ASSERT_TRUE(grid && commands);
    }

    QUndoStack* Stack() { return udg->Doc().Undo_Stack(); }
    void Click_Cell(int k) { QTest::mouseClick(grid->Cell(k), Qt::LeftButton); }
    void Click_Command(int index) { QTest::mouseClick(commands->Button(index), Qt::LeftButton); }
    // A file dragged from a file manager and dropped on the window.
    void Drop(const fs::path& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(udg.get(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(udg.get(), &dropped);
        QCoreApplication::processEvents(); // the file is read once the drop has returned
    }

    fs::path Recovery_Folder() const { return dir / "state" / "tavrin-factory"; }
    // Recovery into a folder of the test's, written as soon as the event loop runs.
    Recovery& Enable_Recovery() {
        udg->Enable_Recovery(Recovery_Folder());
        udg->Recovery_Keeper()->Set_Delay(std::chrono::milliseconds(1));
        return *udg->Recovery_Keeper();
    }
    fs::path Own_File(const std::string& extension) const {
        return udg->Recovery_Keeper()->File(extension);
    }

    GridView* grid = nullptr;
    CommandBar* commands = nullptr;
    std::optional<fs::path> choice; // what the file dialog returns; nullopt: Cancel
    std::vector<Close_Question> asked;
    Answer answer = Answer::kCancel;
    test::TempDir dir;
};

constexpr char kUnsaved[] = "The character map has changes that are not saved.";

// A drawing, then a command that replaces the whole map, then the close box: what the question
// says, and what each answer does.
TEST_F(ClosingTest, ADrawingReplacedByAnotherMapIsAskedForOnClose) {
    const struct {
        const char* name;
        std::function<void()> replace;
        bool map_saved; // the map that replaced the drawing is a saved file
    } steps[] = {
        {"NEW", [this] { Click_Command(Toolbar2::kNew); }, false},
        {"OPEN",
         [this] {
             choice = dir / "other.chr";
             Click_Command(Toolbar2::kOpen);
         },
         true},
        {"drop", [this] { Drop(dir / "other.chr"); }, true},
        {"Import picture",
         [this] {
             choice = dir / "set.png";
             udg->Actions().Action(EditorActions::kImportPicture)->trigger();
         },
         false},
    };
    const char* names[] = {"NEW", "OPEN", "OPEN", "Import picture"};
    for (std::size_t s = 0; s < std::size(steps); ++s) {
        for (const Answer given : {Answer::kSave, Answer::kDiscard, Answer::kCancel}) {
            SCOPED_TRACE(std::string(steps[s].name) + " then answer " +
                         std::to_string(static_cast<int>(given)));
            Open_Window();
            Click_Cell(20);
            const Bytes drawing = Map();
            steps[s].replace();
            ASSERT_NE(Map(), drawing);
            ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            const Bytes replacing = Map();

            asked.clear();
            answer = given;
            const fs::path saved_to = dir / "saved.chr";
            fs::remove(saved_to);
            choice = saved_to;
            const bool closed = udg->close();

            ASSERT_EQ(asked.size(), 1u);
            const Close_Question& q = asked.front();
            const QString lost = QStringLiteral("The drawing made before %1 was never saved; it "
                                                "can still be brought back with Undo.")
                                     .arg(QString::fromLatin1(names[s]));
            EXPECT_EQ(q.text, steps[s].map_saved ? lost : QString(kUnsaved) + ' ' + lost);
            EXPECT_EQ(q.can_save, !steps[s].map_saved);
            EXPECT_FALSE(q.informative.isEmpty());

            // Save, where it is not offered, keeps the window as Cancel does.
            const bool saves = given == Answer::kSave && q.can_save;
            EXPECT_EQ(closed, given == Answer::kDiscard || saves);
            EXPECT_EQ(fs::exists(saved_to), saves);
            if (saves) {
                EXPECT_EQ(test::Read_Bytes(saved_to), replacing);
            }
            if (!closed) { // stay, so that Undo brings the drawing back
                Stack()->undo();
                EXPECT_EQ(Map(), drawing);
            }
        }
    }
}

// The mark of a replaced drawing goes once that drawing is saved; a map opened on a clean map
// replaces nothing at stake, and closes at once.
TEST_F(ClosingTest, AReplacedDrawingSavedLaterIsNoLongerAtStake) {
    choice = dir / "other.chr";
    Click_Command(Toolbar2::kOpen);
    EXPECT_TRUE(udg->close()) << "OPEN on the start-up map put nothing at stake";
    EXPECT_TRUE(asked.empty());

    Open_Window();
    Click_Cell(3);
    Click_Command(Toolbar2::kOpen);
    Stack()->undo(); // back to the drawing, which is saved now
    choice = dir / "drawing.chr";
    Click_Command(Toolbar2::kSave);
    Stack()->redo(); // the opened map again: unsaved, as the stack's clean place is the drawing
    answer = Answer::kCancel;
    EXPECT_FALSE(udg->close());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().text, kUnsaved);
    Stack()->undo();
    EXPECT_TRUE(udg->close()) << "the drawing shown is the saved one";
}

// The real question box: its buttons have mnemonics, and where only Undo can bring the drawing
// back, Return answers Cancel.
TEST_F(ClosingTest, TheQuestionBoxOffersWhatTheWorkAllows) {
    udg->Set_Close_Question(nullptr); // replaced below by the window's own box
    Make_Window();
    udg->show();
    grid = udg->findChild<GridView*>("Picture1");
    commands = udg->findChild<CommandBar*>("Toolbar2");
    udg->File_Commands().Dialog().Set_Chooser([this](const clsCDEx&, bool) {
        return std::optional(QString::fromStdString(choice->string()));
    });
    Click_Cell(3);
    choice = dir / "other.chr";
    Click_Command(Toolbar2::kOpen);

    QStringList buttons;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(udg->close());
    EXPECT_TRUE(text.startsWith("The drawing made before OPEN was never saved"))
        << text.toStdString();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Cancel", "&Discard"}));

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "&Discard")
                button->click();
    });
    EXPECT_TRUE(udg->close());
}

// Logout asks as the close box does; Cancel cancels it. Without leave to ask, the work is kept
// for recovery at once.
TEST_F(ClosingTest, LogoutIsAnsweredAsTheCloseQuestion) {
    const struct {
        const char* name;
        bool draw;
        bool interaction;
        Answer given;
        bool cancels;
        bool kept; // the recovery file exists afterwards
    } table[] = {
        {"nothing at stake", false, true, Answer::kCancel, false, false},
        {"cancel", true, true, Answer::kCancel, true, true},
        {"discard", true, true, Answer::kDiscard, false, false},
        {"save", true, true, Answer::kSave, false, false},
        {"no interaction allowed", true, false, Answer::kCancel, false, true},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        Open_Window();
        Recovery& recovery = Enable_Recovery();
        recovery.Set_Delay(std::chrono::hours(1)); // only what logout writes
        if (t.draw) {
            Click_Cell(9);
            ASSERT_TRUE(recovery.Write_Now().ok());
        }
        asked.clear();
        answer = t.given;
        choice = dir / "logout.chr";
        int cancelled = 0, released = 0, queried = 0;
        if (!t.interaction)
            fs::remove(Own_File(".chr"));
        udg->Commit_Data({[&] {
                              ++queried;
                              return t.interaction;
                          },
                          [&] { ++released; }, [&] { ++cancelled; }});
        EXPECT_EQ(cancelled, t.cancels ? 1 : 0);
        EXPECT_EQ(asked.size(), t.draw && t.interaction ? 1u : 0u);
        EXPECT_EQ(released, t.draw && t.interaction ? 1 : 0);
        EXPECT_EQ(queried, t.draw ? 1 : 0) << "asked for leave to ask with nothing at stake";
        EXPECT_EQ(fs::exists(Own_File(".chr")), t.kept);
        if (t.kept) {
            EXPECT_EQ(test::Read_Bytes(Own_File(".chr")), Map());
        }
        if (t.given == Answer::kSave && t.draw) {
            EXPECT_EQ(test::Read_Bytes(dir / "logout.chr"), Map());
        }
        recovery.Remove();
    }
}

// OPEN, a drop and the command line ask before reading a text file as raw bytes: Yes reads it,
// No leaves the map and its history as they were, without a message.
TEST_F(ClosingTest, ATextFileIsReadAsRawBytesOnlyOnYes) {
    std::string prose;
    while (prose.size() < 600)
        prose += "This is a letter, not a character set.\n";
    const fs::path text = dir / "letter.C"; // listed by OPEN's filter
    test::Write_Bytes(text, Bytes(prose.begin(), prose.end()));
    const Bytes raw(prose.begin(), prose.begin() + kMapSize);

    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"OPEN",
         [&, this] {
             choice = text;
             Click_Command(Toolbar2::kOpen);
         }},
        {"drop", [&, this] { Drop(text); }},
        {"command line",
         [&, this] {
             EXPECT_TRUE(udg->Open_At_Start(QString::fromStdString(text.string())).ok());
         }},
    };
    for (const auto& way : ways) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (yes ? " Yes" : " No"));
            Open_Window();
            QStringList questions;
            udg->File_Commands().Set_Text_Question([&](const QString& path) {
                questions << path;
                return yes;
            });
            way.open();
            EXPECT_EQ(questions, QStringList{QString::fromStdString(text.string())});
            EXPECT_EQ(Map(), yes ? raw : original);
            EXPECT_EQ(Stack()->count(), yes && way.name != std::string("command line") ? 1 : 0);
            EXPECT_FALSE(udg->Doc().Is_Modified());
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        }
    }
}

// Unsaved work reaches the recovery folder after a change, and leaves it once saved, undone to
// the saved state, or discarded by a clean close; a cancelled close keeps it.
TEST_F(ClosingTest, UnsavedWorkIsKeptForRecoveryUntilItIsSafe) {
    Enable_Recovery();
    const auto kept = [this](const std::string& extension) {
        return QTest::qWaitFor([&] { return fs::exists(Own_File(extension)); });
    };
    const auto gone = [this](const std::string& extension) {
        return QTest::qWaitFor([&] { return !fs::exists(Own_File(extension)); });
    };
    EXPECT_FALSE(fs::exists(Recovery_Folder())) << "nothing unsaved, nothing written";

    Click_Cell(12);
    ASSERT_TRUE(kept(".chr"));
    EXPECT_EQ(test::Read_Bytes(Own_File(".chr")), Map());
    struct stat folder {};
    ASSERT_EQ(stat(Recovery_Folder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    choice = dir / "saved.chr";
    Click_Command(Toolbar2::kSave);
    EXPECT_FALSE(fs::exists(Own_File(".chr"))) << "saved: removed at once";

    Click_Cell(12);
    ASSERT_TRUE(kept(".chr"));
    Stack()->undo();
    EXPECT_TRUE(gone(".chr")) << "undone to the saved state";

    // The drawing that OPEN replaced is what is at stake; the opened map is a saved file.
    Click_Cell(13);
    const Bytes drawing = Map();
    choice = dir / "other.chr";
    Click_Command(Toolbar2::kOpen);
    ASSERT_TRUE(kept(".replaced.chr"));
    EXPECT_TRUE(gone(".chr"));
    EXPECT_EQ(test::Read_Bytes(Own_File(".replaced.chr")), drawing);

    answer = Answer::kCancel;
    EXPECT_FALSE(udg->close());
    EXPECT_TRUE(fs::exists(Own_File(".replaced.chr")));
    answer = Answer::kDiscard;
    EXPECT_TRUE(udg->close());
    EXPECT_FALSE(fs::exists(Own_File(".replaced.chr")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// At start, each run that did not end cleanly is offered; Open makes its work this run's
// unsaved work (one undoable step per part), Discard removes it, Later keeps it for next time.
TEST_F(ClosingTest, RecoveredWorkIsOfferedAndOpenedAsUnsavedWork) {
    const Bytes drawn = test::Random_Bytes(kMapSize, 40);
    const Bytes before = test::Random_Bytes(kMapSize, 41);
    const long dead = test::Dead_Pid();
    ASSERT_TRUE(Make_Private_Dir(Recovery_Folder()).ok());
    const fs::path file = Recovery_File(Recovery_Folder(), dead, ".chr");
    test::Write_Bytes(file, drawn);

    for (const auto given : {Recovery::Answer::kLater, Recovery::Answer::kDiscard}) {
        Open_Window();
        Recovery& recovery = Enable_Recovery();
        int offered = 0;
        recovery.Set_Offer([&](const Recovered_Run& run) {
            ++offered;
            EXPECT_EQ(run.pid, dead);
            return given;
        });
        udg->Offer_Recovered();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(Map(), original);
        EXPECT_EQ(fs::exists(file), given == Recovery::Answer::kLater);
    }

    // Both parts: the drawing a whole-map step replaced, then the map shown.
    test::Write_Bytes(file, drawn);
    test::Write_Bytes(Recovery_File(Recovery_Folder(), dead, ".replaced.chr"), before);
    Open_Window();
    Recovery& recovery = Enable_Recovery();
    recovery.Set_Offer([](const Recovered_Run&) { return Recovery::Answer::kOpen; });
    udg->Offer_Recovered();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Map(), drawn);
    EXPECT_TRUE(udg->Doc().Is_Modified());
    EXPECT_EQ(Stack()->count(), 2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(test::Read_Bytes(Own_File(".chr")), drawn) << "kept again as this run's";
    EXPECT_EQ(test::Read_Bytes(Own_File(".replaced.chr")), before);
    answer = Answer::kCancel;
    EXPECT_FALSE(udg->close());
    Stack()->undo();
    EXPECT_EQ(Map(), before);
    Stack()->undo();
    EXPECT_EQ(Map(), original);
    answer = Answer::kDiscard;
    EXPECT_TRUE(udg->close());
    EXPECT_FALSE(fs::exists(Own_File(".chr")));
    EXPECT_FALSE(fs::exists(Own_File(".replaced.chr")));

    // A file cut short is told, and the map stays.
    const long dead_too = test::Dead_Pid();
    test::Write_Bytes(Recovery_File(Recovery_Folder(), dead_too, ".chr"), Bytes(100, 1));
    Open_Window();
    Enable_Recovery().Set_Offer([](const Recovered_Run&) { return Recovery::Answer::kOpen; });
    messages.clear();
    udg->Offer_Recovered();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("100 bytes")) << messages[0].toStdString();
    EXPECT_EQ(Map(), original);
}

} // namespace
} // namespace tavrin
