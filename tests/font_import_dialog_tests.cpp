// "Import font…" in the window: the file chosen, the dialog driven as a user would, and what OK
// and Cancel leave in the document.
#include "dialogs/clsCDEx.h"
#include "model/charmap.h"
#include "tests/support/editor_test.h"
#include "tests/support/font_fixtures.h"
#include "ui/charset_view.h"
#include "ui/editor_actions.h"
#include "ui/font_import_command.h"
#include "ui/font_import_dialog.h"
#include "ui/udg.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using Glyph8 = std::array<std::uint8_t, 8>;

// Copies the 8 bytes of one glyph out of a map stored 8 bytes per code, so code 38 reads bytes 304
// to 311; the map must hold at least 8 * (code + 1) bytes.
Glyph8 Glyph_Of(const Bytes& map, int code) {
    Glyph8 glyph{};
    std::copy_n(map.begin() + 8 * code, 8, glyph.begin());
    return glyph;
}

// Where the raw fixtures put the glyph of a character: Spectrum 32-127 in ASCII order, PC ASCII
// from 0, Atari's internal order ATASCII 32-95 first.
constexpr std::size_t kSpectrumA = 'A' - 32, kPcA = 'A', kAtariA = 'A' - 32;
// The code in the character map whose glyph the tests compare with the font's 'A'; the range
// test's codes 38 to 40 start here.
constexpr int kCodeA = 38;

// The dialog's controls, found as a user sees them.
struct Controls {
    // Each control is looked up by its object name, and OK and Cancel come from the first button
    // box found, so renaming a widget in the dialog leaves a null pointer here.
    explicit Controls(FontImportDialog& d)
        : kind(d.findChild<QComboBox*>("FontKind")), offset(d.findChild<QLineEdit*>("FontOffset")),
          letters(d.findChild<QRadioButton*>("CodesLetters")),
          all(d.findChild<QRadioButton*>("CodesAll")),
          range(d.findChild<QRadioButton*>("CodesRange")),
          first(d.findChild<QSpinBox*>("CodesFirst")), last(d.findChild<QSpinBox*>("CodesLast")),
          before(d.findChild<CharSetView*>("BeforeView")),
          after(d.findChild<CharSetView*>("AfterView")),
          kind_note(d.findChild<QLabel*>("FontKindNote")),
          not_found(d.findChild<QLabel*>("NotFound")), status(d.findChild<QLabel*>("FontStatus")),
          ok(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)),
          cancel(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)) {}

    QComboBox* kind;
    QLineEdit* offset;
    QRadioButton *letters, *all, *range;
    QSpinBox *first, *last;
    CharSetView *before, *after;
    QLabel *kind_note, *not_found, *status;
    QPushButton *ok, *cancel;
};

// A radio button is clicked on its indicator: the widget may stretch past its text.
void Click_Radio(QRadioButton* button) {
    // The point 6 pixels in from the left edge, at half the height, lands on the indicator rather
    // than on empty space beyond the text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Replaces whatever the box held: Ctrl+A selects all, Delete clears it, then each character is
// typed as a key, so the widget's own validation sees every keystroke.
void Type_Into(QWidget* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Stands in for both the file chooser and the running of the dialog, so a test sets the file and
// the user's actions, triggers the menu entry, and then checks the document.
class FontImportDialogTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        Make_Window();
        // The chooser records the title and filter it was shown, expects an open rather than a
        // save, and answers with the path in choice; Import must therefore set choice before
        // triggering.
        udg->File_Commands().Dialog().Set_Chooser(
            [this](const clsCDEx& dialog, bool save) -> std::optional<clsCDEx::Choice> {
                title = dialog.DialogTitle;
                filter = dialog.Filter;
                EXPECT_FALSE(save);
                return clsCDEx::Choice(QString::fromStdString(choice.string()));
            });
        // The runner counts each dialog shown and waits until it is exposed, so that visibility
        // and clicks are real, before handing it to the test's user script.
        udg->Font_Import().Set_Runner([this](FontImportDialog& dialog) {
            ++dialogs;
            dialog.show();
            // A failed ASSERT here only returns from this lambda, so the user script is skipped
            // and the test's later checks still run.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            Controls controls(dialog);
            user(dialog, controls);
        });
    }

    // The entry of the context menu, as the user picks it.
    QAction* Menu_Entry() {
        // Searches by object name rather than by text, so the entry is found whatever its label;
        // returns null when it is not in the context menu.
        for (QAction* a : udg->Actions().Context_Menu()->actions())
            if (a->objectName() == "ImportFontAction")
                return a;
        return nullptr;
    }

    // An empty font writes no file, which is how a missing file is tested; the path and the script
    // are stored before the trigger because the chooser and the runner read them during it.
    void Import(const std::string& name, const Bytes& font,
                std::function<void(FontImportDialog&, Controls&)> as_user) {
        choice = dir / name;
        if (!font.empty())
            test::Write_Bytes(choice, font);
        user = std::move(as_user);
        QAction* entry = Menu_Entry();
        // Without the entry the test stops here instead of dereferencing null.
        ASSERT_TRUE(entry);
        entry->trigger();
    }

    QUndoStack* Stack() { return udg->Doc().Undo_Stack(); }

    // Holds the files written for the chooser to return.
    test::TempDir dir;
    fs::path choice;
    // Set by the chooser on each import, for tests that check the file dialog's title and filter.
    QString title, filter;
    // Replaced on each Import; the runner calls whichever script was set last.
    std::function<void(FontImportDialog&, Controls&)> user;
    // Stays at 0 when a file is refused before any dialog opens.
    int dialogs = 0;
};

// A Spectrum font: the entry sits beside "Import picture…"; the preview shows the map before and
// the font's glyphs after; OK makes one step, which Undo takes back whole.
TEST_F(FontImportDialogTest, OkReplacesTheLettersAsOneUndoableStep) {
    const QList<QAction*> entries = udg->Actions().Context_Menu()->actions();
    // An index above 0 means another entry precedes the import entry, which the next check
    // requires to be "Import picture…".
    const qsizetype at = entries.indexOf(Menu_Entry());
    ASSERT_GT(at, 0);
    EXPECT_EQ(entries[at - 1], udg->Actions().Action(EditorActions::kImportPicture));
    EXPECT_EQ(Menu_Entry()->text(), QStringLiteral("Import &font…"));

    // 768 bytes are 96 glyphs of 8 bytes, a size that fits only the Spectrum layout, so the kind
    // box offers one entry and is disabled.
    Import("font.ch8", test::Raw_Font(768), [this](FontImportDialog&, Controls& c) {
        EXPECT_EQ(c.kind->count(), 1);
        EXPECT_EQ(c.kind->currentData().toString(), "spectrum");
        EXPECT_FALSE(c.kind->isEnabled()) << "nothing to choose";
        EXPECT_FALSE(c.kind_note->isVisible());
        EXPECT_TRUE(c.letters->isChecked());
        EXPECT_EQ(c.before->Map(), original);
        EXPECT_EQ(Glyph_Of(c.after->Map(), kCodeA), test::Position_Glyph(kSpectrumA));
        // Code 12 takes the font's glyph at position 0x60 - 32 = 64.
        EXPECT_EQ(Glyph_Of(c.after->Map(), 12), test::Position_Glyph(0x60 - 32)) << "£";
        // The default choice is the letters only, so codes 0 to 10 keep the map's own glyphs.
        for (int code = 0; code <= 10; ++code)
            EXPECT_EQ(Glyph_Of(c.after->Map(), code), Glyph_Of(original, code)) << code;
        EXPECT_TRUE(c.after->Marked().empty());
        EXPECT_EQ(c.not_found->text(), "Every chosen character was found.");
        EXPECT_TRUE(c.status->text().contains("spectrum font, 96 glyphs"))
            << c.status->text().toStdString();
        // The preview alone changes before OK; the document's map still equals the one loaded in
        // SetUp.
        EXPECT_EQ(Map(), original) << "nothing changes before OK";
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    EXPECT_EQ(title, "Import font...");
    EXPECT_TRUE(filter.startsWith("Fonts (")) << filter.toStdString();
    // The filter is a sequence of name|pattern pairs joined by '|', so each entry is checked
    // whole, bars included.
    EXPECT_TRUE(filter.contains("|Spectrum fonts (*.ch8;*.udg)|*.ch8;*.udg|"));
    EXPECT_TRUE(filter.endsWith("|All files (*)|*")) << filter.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const Bytes imported = Map();
    EXPECT_EQ(Glyph_Of(imported, kCodeA), test::Position_Glyph(kSpectrumA));
    EXPECT_EQ(Glyph_Of(imported, 63), test::Position_Glyph('Z' - 32));
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(Glyph_Of(imported, code), Glyph_Of(original, code)) << code;
    // A single entry on the undo stack shows that the whole import is one command; undo and redo
    // then swap the entire map.
    ASSERT_EQ(Stack()->count(), 1);
    EXPECT_EQ(Stack()->text(0), "Import font");
    EXPECT_TRUE(udg->Doc().Is_Modified());
    Stack()->undo();
    EXPECT_EQ(Map(), original);
    Stack()->redo();
    EXPECT_EQ(Map(), imported);
}

// Cancel leaves the map and the history as they were, whatever was chosen.
TEST_F(FontImportDialogTest, CancelChangesNothing) {
    Import("font.ch8", test::Raw_Font(768), [](FontImportDialog&, Controls& c) {
        // Choosing all codes changes code 0 in the preview, so what is cancelled is a real change.
        Click_Radio(c.all);
        EXPECT_NE(Glyph_Of(c.after->Map(), 0), Glyph_Of(c.before->Map(), 0));
        QTest::mouseClick(c.cancel, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(Stack()->count(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The codes chosen are the codes replaced; what the font lacks is listed and framed, and stays.
TEST_F(FontImportDialogTest, TheChosenCodesTakeTheGlyphsAndTheMissingAreListed) {
    Import("font.ch8", test::Raw_Font(768), [this](FontImportDialog&, Controls& c) {
        // All 64: the space is the font's, the block graphics are not in a Spectrum font.
        Click_Radio(c.all);
        // The space at code 0 takes the font's first glyph, position 0.
        EXPECT_EQ(Glyph_Of(c.after->Map(), 0), test::Position_Glyph(0));
        // Codes 1 to 10 have no counterpart in a Spectrum font, so they are both marked in red and
        // listed.
        const std::vector<int> graphics = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        EXPECT_EQ(c.after->Marked(), graphics);
        EXPECT_EQ(c.not_found->text(),
                  "Not found, left as they were (framed in red): 1 quadrant top-left, "
                  "2 quadrant top-right, 3 top half, 4 quadrant bottom-left, 5 left half, "
                  "6 quadrants top-right+bottom-left, 7 three quadrants (all but bottom-right), "
                  "8 grey, 9 grey bottom half, 10 grey top half.");

        // A range, typed end by end: while it runs backwards nothing can be imported.
        Click_Radio(c.range);
        ASSERT_TRUE(c.first->isEnabled());
        Type_Into(c.first, "38");
        // After "38" and "4" the range runs from 38 down to 4: OK is disabled and the preview
        // falls back to the original map.
        Type_Into(c.last, "4");
        EXPECT_FALSE(c.ok->isEnabled());
        EXPECT_EQ(c.after->Map(), original);
        // Appending "0" makes the last code 40, so exactly codes 38, 39 and 40 differ from the
        // original.
        QTest::keyClicks(c.last, "0");
        ASSERT_TRUE(c.ok->isEnabled());
        for (int code = 0; code < 64; ++code)
            EXPECT_EQ(Glyph_Of(c.after->Map(), code) != Glyph_Of(original, code),
                      code >= 38 && code <= 40)
                << code;
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    // The document receives just what the preview showed, and nothing outside 38 to 40 changes.
    for (int code = 0; code < 64; ++code)
        EXPECT_EQ(Glyph_Of(Map(), code) != Glyph_Of(original, code), code >= 38 && code <= 40)
            << code;
    EXPECT_EQ(Stack()->count(), 1);
}

// 1024 bytes are a PC font or an Atari one: the user's choice decides where A comes from.
TEST_F(FontImportDialogTest, TheChoiceOfAnAmbiguousSizeChangesTheResult) {
    // 1024 bytes are 128 glyphs, a size both the PC and the Atari layouts have, so the box is
    // enabled and the note explains the choice.
    Import("font.fnt", test::Raw_Font(1024), [](FontImportDialog&, Controls& c) {
        ASSERT_EQ(c.kind->count(), 2);
        EXPECT_TRUE(c.kind->isEnabled());
        EXPECT_TRUE(c.kind_note->isVisible());
        EXPECT_EQ(c.kind->itemData(0).toString(), "pc");
        EXPECT_EQ(c.kind->itemData(1).toString(), "atari");
        // PC comes first, so 'A' is read from position 65 ('A' itself).
        EXPECT_EQ(Glyph_Of(c.after->Map(), kCodeA), test::Position_Glyph(kPcA));
        // Neither has a pound sign among its first 128 characters.
        EXPECT_EQ(c.after->Marked(), std::vector<int>{12});
        EXPECT_EQ(c.not_found->text(), "Not found, left as they were (framed in red): 12 £.");

        // The Down key moves to Atari, and 'A' now comes from position 'A' - 32 = 33; the preview
        // follows the choice at once.
        QTest::keyClick(c.kind, Qt::Key_Down);
        EXPECT_EQ(c.kind->currentData().toString(), "atari");
        EXPECT_EQ(Glyph_Of(c.after->Map(), kCodeA), test::Position_Glyph(kAtariA));
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    EXPECT_EQ(Glyph_Of(Map(), kCodeA), test::Position_Glyph(kAtariA));
    EXPECT_EQ(Glyph_Of(Map(), 12), Glyph_Of(original, 12));
}

// A file of no size a font has: nothing to import until the offset where a raw font starts.
TEST_F(FontImportDialogTest, ARawFontIsReadFromTheOffsetGiven) {
    // 776 bytes match no layout, so no kind is offered and OK stays disabled until an offset is
    // given.
    Import("game.bin", test::Raw_Font(8 + 768, 8), [](FontImportDialog&, Controls& c) {
        EXPECT_EQ(c.kind->count(), 0);
        EXPECT_FALSE(c.ok->isEnabled());
        EXPECT_TRUE(c.status->text().contains("\"game.bin\": it is no font this program knows"))
            << c.status->text().toStdString();
        EXPECT_TRUE(c.status->text().contains("give the offset"));
        EXPECT_EQ(c.after->Map(), c.before->Map());

        for (const char* offset : {"8", "x8", "0x8"}) {
            SCOPED_TRACE(offset);
            Type_Into(c.offset, offset);
            // "8" and "0x8" both count as numbers of bytes here; only "x8" is refused, which
            // clears the kind and the preview.
            const bool number = offset[0] != 'x';
            EXPECT_EQ(c.ok->isEnabled(), number);
            // With offset 8 the remaining 768 bytes are taken as a Spectrum font.
            EXPECT_EQ(c.kind->currentData().toString(), number ? "spectrum" : "");
            EXPECT_EQ(Glyph_Of(c.after->Map(), kCodeA) == test::Position_Glyph(kSpectrumA), number);
            if (!number) {
                EXPECT_TRUE(c.status->text().contains("\"x8\" is no number of bytes"));
            }
        }
        // The last offset typed was "0x8", so OK is enabled when it is clicked.
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    EXPECT_EQ(Glyph_Of(Map(), kCodeA), test::Position_Glyph(kSpectrumA));
}

// What cannot be read, or holds no font any choice could read, is told before any dialog.
TEST_F(FontImportDialogTest, FilesWithNoFontAreRefusedWithTheReason) {
    // A glyph of 16 rows, taller than the 8 bytes per code the map stores.
    const std::vector<std::uint8_t> tall_glyph(16, 0x18);
    struct Case {
        const char* name;
        Bytes bytes; // empty: no such file
        const char* reason;
    } cases[] = {
        {"missing.ch8", {}, "No such file"},
        {"short.bin", Bytes(100, 0x55), "no raw layout is 100 bytes long"},
        {"tall.psf", test::Psf2({tall_glyph}, 8, 16), "8 pixels"},
        {"cut.psf.gz", {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF}, "gzip"},
    };
    // messages is cleared for each case, so exactly one message belongs to that case's file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The script does nothing, since these files are refused before a dialog exists; the
        // counter checked below proves it.
        Import(c.name, c.bytes, [](FontImportDialog&, Controls&) {});
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("The font was not imported.\n\n"));
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.name)));
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.reason)))
            << messages[0].toStdString();
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(Stack()->count(), 0);
}

// Before and after, every ZX81 pixel a whole square of device pixels at the screen's scale.
TEST_F(FontImportDialogTest, PreviewPixelsAreSharp) {
    Import("font.ch8", test::Raw_Font(768), [](FontImportDialog& d, Controls& c) {
        // The expected scale follows from the dialog's own device pixel ratio, so the test holds
        // on both standard and high-density screens.
        const qreal dpr = d.devicePixelRatioF();
        for (CharSetView* view : {c.before, c.after}) {
            SCOPED_TRACE(testing::Message() << view->objectName().toStdString() << " at " << dpr);
            const int s = view->Device_Scale();
            // Two device pixels per pixel at ratio 1, rounded: a ratio of 1.5 gives 3.
            EXPECT_EQ(s, qRound(2 * dpr));
            const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int wrong = 0;
            for (int code = 0; code < 64; ++code) {
                const QRect glyph = view->Device_Glyph_Rect(code);
                ASSERT_TRUE(image.rect().contains(glyph));
                for (int y = glyph.top(); y <= glyph.bottom(); ++y)
                    for (int x = glyph.left(); x <= glyph.right(); ++x) {
                        // Dividing by the scale maps each device pixel back to its glyph pixel:
                        // with s = 3, x 7 pixels past the left edge is column 2.
                        const int row = (y - glyph.top()) / s, col = (x - glyph.left()) / s;
                        // Bit 0x80 is the leftmost pixel of a row, so column 2 tests 0x20; ink is
                        // black and paper white.
                        const bool ink = view->Map()[8 * code + row] & (0x80 >> col);
                        // Every wrong pixel is counted, but only the first three are reported, so
                        // a blurred view does not flood the log.
                        if (image.pixel(x, y) != (ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) &&
                            ++wrong <= 3)
                            ADD_FAILURE() << "code " << code << " device pixel " << x << ", " << y;
                    }
            }
            EXPECT_EQ(wrong, 0);
        }
        // The two views differ, so a view showing the wrong map would fail the check above.
        EXPECT_NE(c.before->Map(), c.after->Map());
        QTest::mouseClick(c.cancel, Qt::LeftButton);
    });
}

} // namespace
} // namespace tavrin
