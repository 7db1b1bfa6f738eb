/*
 * Tests for clsCDEx, the file dialog wrapper: a real QFileDialog driven by Dialog_User, the Filter
 * text turned into Qt name filters by Name_Filters, and a chooser set with Set_Chooser that
 * answers in the user's place. Each dialog test fills clsCDEx's public fields (title, filter,
 * name, start folder, filter index), then creates a Dialog_User, then calls ShowSave or ShowOpen.
 * That call blocks in the dialog's own event loop. Meanwhile the Dialog_User timer finds the
 * dialog and acts on it. Afterwards the test reads back Filename, FileTitle and Chosen_Filter.
 */
#include "dialogs/Dialog_Frame.h"
#include "dialogs/clsCDEx.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using namespace tavrin;
using tavrin::test::TempDir;

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// canonicalFilePath resolves symbolic links and "..", so two spellings of the same folder compare
// equal; for a path that does not exist it gives an empty string.
QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// Plays the user of the next file dialog: runs act on it once it is up. Any other modal window
// that comes up meanwhile (a question before replacing a file, a "file not found" box) is a
// failure, and is closed so that the test cannot hang.
class Dialog_User {
public:
    // The timer starts polling at once, so the Dialog_User must exist before the blocking ShowSave
    // or ShowOpen call, or nothing would ever answer the dialog.
    explicit Dialog_User(std::function<void(QFileDialog&)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(20);
    }
    bool acted() const { return acted_; }

private:
    // reject makes a QDialog's exec return, which unblocks whatever opened it; other windows can
    // only be closed.
    static void Close(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    // Runs every 20 ms. The dialog already handed to act is skipped, so while act runs only a
    // second, different modal window gets past this check and is reported.
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == dialog_)
            return;
        if (acted_) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            Close(modal);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "not a file dialog: " << modal->windowTitle().toStdString();
            Close(modal);
            return;
        }
        // Set before the queued call, so the ticks that fire while act is pending see the dialog
        // as handled and do not act twice.
        dialog_ = dialog;
        acted_ = true;
        // Queued, so that this timer keeps watching while act waits in a nested event loop
        // (a timer does not fire again while its own handler runs).
        QMetaObject::invokeMethod(
            dialog,
            [this] {
                // act runs inside the dialog's nested event loop. If it leaves the dialog up,
                // reject closes it so the Show call returns. dialog_ is a QPointer, so it reads
                // null once the dialog has been destroyed.
                act_(*dialog_);
                if (dialog_ && dialog_->isVisible()) {
                    ADD_FAILURE() << "the dialog is still open";
                    dialog_->reject();
                }
            },
            Qt::QueuedConnection);
    }

    std::function<void(QFileDialog&)> act_;
    QTimer timer_;
    QPointer<QFileDialog> dialog_;
    bool acted_ = false;
};

// fileNameEdit is a child of Qt's own widget-based dialog. The ASSERT returns from this function
// early when that child is missing. Return then accepts the typed name as the Save or Open button
// would.
void Type_And_Enter(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Gives an empty list when the dialog has no fileTypeCombo child.
QStringList File_Types(QFileDialog& dialog) {
    QStringList types;
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; combo && i < combo->count(); ++i)
        types << combo->itemText(i);
    return types;
}

// The names the dialog lists in its current folder, once it has read the folder.
QSet<QString> Listed_Names(QFileDialog& dialog, const QSet<QString>& expected) {
    // The folder model fills in after the dialog appears, so this polls for up to 5 seconds. It
    // returns the last listing even on a mismatch, so the EXPECT that follows shows what was
    // actually listed.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QSet<QString> names;
    if (!view)
        return names;
    (void)QTest::qWaitFor(
        [&] {
            names.clear();
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                names << model->index(row, 0, view->rootIndex()).data().toString();
            return names == expected;
        },
        5000);
    return names;
}

// With no InitDir the dialog starts in the application's folder. The seeded Filename appears in
// the name field, and the typed relative name comes back joined to that folder, with FileTitle set
// to the bare name.
TEST(RealDialog, TypedNameComesBackAsFullPathFromTheApplicationDirectory) {
    Dialog_Frame owner;
    clsCDEx dialog;
    dialog.DialogTitle = QStringLiteral("Save UDG character map in P file loader...");
    dialog.Filter = QStringLiteral("ZxBASIC files (*.P)|*.P");
    dialog.Filename = QStringLiteral("Loader.p");
    dialog.hOwner = &owner;

    Dialog_User user([&](QFileDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), dialog.DialogTitle);
        EXPECT_EQ(Canonical(shown.directory().absolutePath()),
                  Canonical(QCoreApplication::applicationDirPath()));
        EXPECT_EQ(shown.parentWidget(), &owner);
        EXPECT_EQ(shown.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(File_Types(shown), QStringList{"ZxBASIC files (*.P)"});
        EXPECT_EQ(shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("Loader.p"));
        Type_And_Enter(shown, QStringLiteral("b.chr"));
    });
    dialog.ShowSave();

    EXPECT_TRUE(user.acted());
    EXPECT_EQ(dialog.Filename, QCoreApplication::applicationDirPath() + QStringLiteral("/b.chr"));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("b.chr"));
    EXPECT_FALSE(owner.isVisible());
}

// Any overwrite question would be a second modal window, which Dialog_User reports. The unchanged
// bytes show that the dialog only returns a name and writes nothing.
TEST(RealDialog, SavingOverAnExistingFileAsksNothing) {
    TempDir dir;
    tavrin::test::Write_Bytes(dir / "old.P", {1, 2, 3});
    clsCDEx dialog;
    dialog.InitDir = Q(dir.path());
    dialog.Filter = QStringLiteral("ZxBASIC files (*.P)|*.P");

    Dialog_User user([](QFileDialog& shown) { Type_And_Enter(shown, QStringLiteral("old.P")); });
    dialog.ShowSave();

    EXPECT_TRUE(user.acted());
    EXPECT_EQ(dialog.Filename, Q(dir / "old.P"));
    EXPECT_EQ(tavrin::test::Read_Bytes(dir / "old.P"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The patterns after the bar are matched regardless of case, so FONT.CHR, B.Bin and c.C are
// listed. notes.txt, the extensionless "chr" and x.chr.bak are not. The type list shows only the
// part before the bar. Open accepts a name that does not exist.
TEST(RealDialog, OpenListsEveryCaseOfThePatternsAndTakesAMissingName) {
    TempDir dir;
    for (const char* name : {"FONT.CHR", "a.c", "B.Bin", "c.C", "notes.txt", "chr", "x.chr.bak"})
        tavrin::test::Write_Bytes(dir / name, {0});
    clsCDEx dialog;
    dialog.InitDir = Q(dir.path());
    dialog.Filter = QStringLiteral("UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr");

    Dialog_User user([&](QFileDialog& shown) {
        EXPECT_EQ(File_Types(shown), QStringList{"UDG files (*.C;*.chr;*.bin)"});
        const QSet<QString> expected{"FONT.CHR", "a.c", "B.Bin", "c.C"};
        EXPECT_EQ(Listed_Names(shown, expected), expected);
        Type_And_Enter(shown, QStringLiteral("missing"));
    });
    dialog.ShowOpen();

    EXPECT_TRUE(user.acted());
    EXPECT_EQ(dialog.Filename, Q(dir / "missing"));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("missing"));
}

// Escape cancels the dialog. Even with CancelError set, the Show call returns normally here, and
// both fields keep the values they had before.
TEST(RealDialog, CancelLeavesTheNamesAsTheyWere) {
    for (const bool save : {false, true}) {
        for (const QString& initial : {QString(), QStringLiteral("Loader.p")}) {
            SCOPED_TRACE((save ? "save, " : "open, ") + initial.toStdString());
            clsCDEx dialog;
            dialog.Filename = initial;
            dialog.FileTitle = QStringLiteral("before");
            dialog.CancelError = true;
            Dialog_User user([](QFileDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
            save ? dialog.ShowSave() : dialog.ShowOpen();
            EXPECT_TRUE(user.acted());
            EXPECT_EQ(dialog.Filename, initial);
            EXPECT_EQ(dialog.FileTitle, QStringLiteral("before"));
        }
    }
}

// FilterIndex counts types from 1: 1 gives Maps and 2 gives Text. Both 0 and the out-of-range 7
// fall back to the first type, Maps.
TEST(RealDialog, FilterIndexSelectsTheTypeCountedFromOne) {
    const struct {
        int index;
        const char* selected;
    } cases[] = {{0, "Maps"}, {1, "Maps"}, {2, "Text"}, {7, "Maps"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        clsCDEx dialog;
        dialog.Filter = QStringLiteral("Maps|*.chr|Text|*.txt");
        dialog.FilterIndex = c.index;
        QString selected;
        Dialog_User user([&](QFileDialog& shown) {
            selected = shown.selectedNameFilter();
            shown.reject();
        });
        dialog.ShowOpen();
        EXPECT_EQ(selected, QString::fromUtf8(c.selected));
    }
}

// A caller that offers several types learns which one the user had selected.
TEST(RealDialog, TheTypeSelectedWhenChoosingComesBack) {
    TempDir dir;
    clsCDEx dialog;
    dialog.InitDir = Q(dir.path());
    dialog.Filter = QStringLiteral("Maps|*.chr|Text|*.txt|Pictures|*.png");
    // Down is pressed pick minus one times from the first entry. For example, pick 3 means two
    // presses, which selects Pictures, and Chosen_Filter reports 3.
    for (const int pick : {3, 1, 2}) {
        SCOPED_TRACE(pick);
        Dialog_User user([&](QFileDialog& shown) {
            auto* combo = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(combo, nullptr);
            for (int i = 1; i < pick; ++i) // as a user picks a type from the keyboard
                QTest::keyClick(combo, Qt::Key_Down);
            Type_And_Enter(shown, QStringLiteral("set"));
        });
        dialog.ShowSave();
        EXPECT_TRUE(user.acted());
        EXPECT_EQ(dialog.Chosen_Filter(), pick);
    }
    // The cancelled dialog leaves Chosen_Filter at 2, the value from the last iteration above
    // (pick 2).
    Dialog_User cancel([](QFileDialog& shown) { shown.reject(); });
    dialog.ShowSave();
    EXPECT_EQ(dialog.Chosen_Filter(), 2) << "a cancel keeps the last choice";

    // A stand-in user says which type it chose, or leaves the one the dialog opened with.
    dialog.FilterIndex = 3;
    // A Choice carrying an index sets Chosen_Filter to that index. A plain path, as on the next
    // call, leaves it at the FilterIndex the dialog opened with, here 3.
    dialog.Set_Chooser(
        [](const clsCDEx&, bool) { return clsCDEx::Choice(QStringLiteral("/a/b"), 2); });
    dialog.ShowSave();
    EXPECT_EQ(dialog.Chosen_Filter(), 2);
    dialog.Set_Chooser([](const clsCDEx&, bool) { return std::optional(QStringLiteral("/a/c")); });
    dialog.ShowSave();
    EXPECT_EQ(dialog.Chosen_Filter(), 3);
}

// Each description|patterns pair becomes "description (patterns)", with semicolons turned into
// spaces. A description that already holds parentheses still gets the patterns appended. "*.*"
// becomes "*". A trailing description with no patterns is dropped, and an empty description leaves
// only "(*.p)".
TEST(NameFilters, OneQtFilterPerTypeWithThePatternsLast) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"ZxBASIC files (*.txt)|*.txt", {"ZxBASIC files (*.txt) (*.txt)"}},
        {"UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr",
         {"UDG files (*.C;*.chr;*.bin) (*.c *.bin *.chr)"}},
        {"Maps|*.chr|All|*.*", {"Maps (*.chr)", "All (*)"}},
        {"Maps|*.chr|Dangling", {"Maps (*.chr)"}},
        {"|*.p", {"(*.p)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Name_Filters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(Chooser, StandsInForTheUserUnderTheSameContract) {
    clsCDEx dialog;
    dialog.DialogTitle = QStringLiteral("Load UDG character map...");
    dialog.Filter = QStringLiteral("UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr");
    dialog.flags = 0x1FF;

    struct Case {
        const char* what;
        std::function<std::optional<QString>()> choice;
        QString filename, file_title; // after the dialog
    };
    const QString chosen = QStringLiteral("/maps/my.fonts/set.chr");
    // A relative name is resolved against the current directory. Cancel, an empty name, a path
    // ending in a slash, and an exception thrown by the chooser all leave Filename and FileTitle
    // as they were. The exception does not escape ShowSave.
    const Case cases[] = {
        {"chosen", [&] { return std::optional(chosen); }, chosen, "set.chr"},
        {"relative", [] { return std::optional(QStringLiteral("set.chr")); },
         QDir::current().absoluteFilePath(QStringLiteral("set.chr")), "set.chr"},
        {"cancel", [] { return std::optional<QString>(); }, "Loader.p", "before"},
        {"empty", [] { return std::optional(QString()); }, "Loader.p", "before"},
        {"folder", [] { return std::optional(QStringLiteral("/maps/")); }, "Loader.p", "before"},
        {"failure", []() -> std::optional<QString> { throw std::runtime_error("lost"); },
         "Loader.p", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.Filename = QStringLiteral("Loader.p");
        dialog.FileTitle = QStringLiteral("before");
        bool asked = false;
        // The chooser receives the dialog object itself, with save true because ShowSave called
        // it. It is checked against the title, the seeded name and the option bits the dialog
        // derives from flags.
        dialog.Set_Chooser([&](const clsCDEx& shown, bool save) {
            asked = true;
            EXPECT_TRUE(save);
            EXPECT_EQ(shown.DialogTitle, dialog.DialogTitle);
            EXPECT_EQ(shown.Filename, QStringLiteral("Loader.p"));
            EXPECT_EQ(shown.Option_Bits(), 0x11F);
            return c.choice();
        });
        dialog.ShowSave();
        EXPECT_TRUE(asked);
        EXPECT_EQ(dialog.Filename, c.filename);
        EXPECT_EQ(dialog.FileTitle, c.file_title);
    }
}

} // namespace
