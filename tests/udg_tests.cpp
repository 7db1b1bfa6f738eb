// The editor window driven headless through its real widgets.
#include "dialogs/clsCDEx.h"
#include "model/charmap.h"
#include "tests/support/editor_test.h"
#include "ui/command_bar.h"
#include "ui/grid_view.h"
#include "ui/icons.h"
#include "ui/picker.h"
#include "ui/udg.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using Rows = std::array<std::uint8_t, 8>;

// Same copy as in the transform tests; c must be a character inside the map.
Rows Char_Of(const Bytes& map, int c) {
    Rows rows{};
    std::copy_n(map.begin() + 8 * c, 8, rows.begin());
    return rows;
}

// Pixel (x, y) is ink when bit 7 - x/2 of row y/2 is set.
QImage Picture_Of(const Rows& rows) {
    // Each bit becomes a 2 x 2 block, black for ink and white for paper: row 0 = 0x80 inks pixels
    // (0,0), (1,0), (0,1) and (1,1).
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y,
                           (rows[y / 2] >> (7 - x / 2)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// Brings every grabbed or rendered pixmap to one pixel format, so QImage equality compares pixels
// and not formats.
QImage Rgb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

class UdgTest : public test::EditorTest {
protected:
    // The window must be shown and exposed before grab() and simulated mouse clicks give real
    // results; the three widgets are then found by object name, and the ASSERT aborts the test if
    // any is missing.
    void SetUp() override {
        Load_Default_Map();
        Make_Window();
        udg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(udg.get()));
        scroll = udg->findChild<QScrollBar*>("HScroll1");
        picker = udg->findChild<Picker*>("Toolbar1");
        commands = udg->findChild<CommandBar*>("Toolbar2");
        ASSERT_TRUE(scroll && picker && commands);
    }

    QToolButton* Command(int index) const { return commands->Button(index); }
    // Picker buttons are numbered from 1, so character c is button c + 1 and Thumb(64) asks for
    // button 65.
    QToolButton* Thumb(int c) const { return picker->Button(c + 1); }
    // Renders the thumbnail's icon at 16 x 16, the size Picture_Of draws.
    QImage Thumbnail(int c) const { return Rgb(Thumb(c)->icon().pixmap(16, 16)); }
    QImage Preview() const { return Rgb(udg->findChild<QWidget*>("App")->grab()); }
    QString Text(const QString& label) const { return udg->findChild<QLabel*>(label)->text(); }
    // Cell k is row k / 8, column k % 8 of the editing grid, found by its "Pixel(k)" object name.
    PixelCell* Cell(int k) const {
        return udg->findChild<PixelCell*>(QStringLiteral("Pixel(%1)").arg(k));
    }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void Select(int c) { Click(Thumb(c)); }

    // Every view of the current character agrees with character c of the map.
    void Expect_Shows(int c) {
        // Checks the character index, scroll bar, decimal and hexadecimal labels, all 64 cells,
        // the eight row labels, the preview and the thumbnail, so a view left out of a refresh
        // fails here.
        SCOPED_TRACE(testing::Message() << "character " << c);
        const Rows rows = Char_Of(state.CharMap, c);
        EXPECT_EQ(state.CurChar, c);
        EXPECT_EQ(scroll->value(), c);
        EXPECT_EQ(Text("dec"), QString::number(c));
        // Upper-case hex digits with an H suffix: 63 shows as "3FH", 10 as "AH".
        EXPECT_EQ(Text("hexa"), QString::asprintf("%XH", c));
        const QImage grid = Rgb(udg->findChild<QWidget*>("Picture1")->grab());
        for (int k = 0; k < 64; ++k) {
            // Bit 7 is the leftmost cell: cell 10 is row 1, bit 5.
            const bool ink = (rows[k / 8] >> (7 - k % 8)) & 1;
            EXPECT_EQ(Cell(k)->Colour(), ink ? kInk : kPaper) << "cell " << k;
            // The pixel at the cell's centre in the grabbed grid checks what was painted, not only
            // the cell's stored colour.
            EXPECT_EQ(grid.pixel(Cell(k)->geometry().center()),
                      ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << "cell " << k;
        }
        // Each row label gives the row index, the hex value and the decimal value: row 2 holding
        // 0x3C reads "B02:3Ch :60".
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(Text(QStringLiteral("pokes(%1)").arg(r)),
                      QString::asprintf("B0%d:%02Xh :%d", r, rows[r], rows[r]));
        EXPECT_EQ(Preview(), Picture_Of(rows));
        EXPECT_EQ(Thumbnail(c), Picture_Of(rows));
    }

    QScrollBar* scroll = nullptr;
    Picker* picker = nullptr;
    CommandBar* commands = nullptr;
};

TEST_F(UdgTest, StartsOnCharacterZeroWithAllThumbnailsAndPasteGreyed) {
    Expect_Shows(0);
    EXPECT_EQ(Text("dec"), "0");
    EXPECT_EQ(Text("hexa"), "0H");
    EXPECT_EQ(scroll->value(), scroll->minimum());
    EXPECT_FALSE(Command(UDG::kPaste)->isEnabled());

    // 4 rows of 16, each thumbnail its character of the default map.
    EXPECT_EQ(picker->height(), 4 * 22);
    // Thumbnails are 23 x 22 and 16 to a row, so character 17 sits at (23, 22) and character 63 at
    // (345, 66).
    for (int c = 0; c < 64; ++c) {
        ASSERT_NE(Thumb(c), nullptr);
        EXPECT_EQ(Thumb(c)->geometry(), QRect(23 * (c % 16), 22 * (c / 16), 23, 22)) << c;
        EXPECT_EQ(Thumbnail(c), Picture_Of(Char_Of(original, c))) << c;
        // The picker's image list is keyed "ICN" plus the character number, again at index c + 1.
        EXPECT_EQ(picker->Ascii().Key(c + 1), QStringLiteral("ICN%1").arg(c));
    }
    // Only 64 picker buttons exist; there is none past character 63.
    EXPECT_EQ(Thumb(64), nullptr);
    // The tooltip gives the decimal number, a colon and upper-case hex digits with a lower-case h.
    const std::pair<int, const char*> tips[] = {{0, "#0:0h"}, {10, "#10:Ah"}, {63, "#63:3Fh"}};
    for (auto [c, tip] : tips)
        EXPECT_EQ(Thumb(c)->toolTip(), QString::fromUtf8(tip));
}

TEST_F(UdgTest, CommandToolbarFollowsTheButtonTable) {
    struct Position {
        int index;
        const char* tooltip; // nullptr: a gap
    };
    // Indices 4, 7, 9 and 13 are gaps with no button; indices 1 to 3 carry buttons with empty
    // tooltips.
    const Position table[] = {
        {1, ""},
        {2, ""},
        {3, ""},
        {4, nullptr},
        {5, "Copier"},
        {6, "Coller"},
        {7, nullptr},
        {8, "Effacer le caractère"},
        {9, nullptr},
        {10, "Inversion vidéo"},
        {11, "Symétrie horizontale"},
        {12, "Symétrie verticale"},
        {13, nullptr},
        {14, "Créer un fichier texte pour ZxBASIC"},
        {15, "Créer un fichier P de chargement complet"},
    };
    // A gap entry only checks that no button exists; every other entry checks its tooltip, size,
    // position, icon and lack of text.
    for (const Position& p : table) {
        SCOPED_TRACE(p.index);
        QToolButton* button = Command(p.index);
        if (!p.tooltip) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(p.tooltip));
        EXPECT_EQ(button->geometry().size(), QSize(23, 22));
        EXPECT_EQ(button->x(), 23 * (p.index - 1)); // gaps keep their width
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
        EXPECT_TRUE(button->text().isEmpty());
    }
}

TEST_F(UdgTest, WindowAndControlsStandWhereTheLayoutPutsThem) {
    EXPECT_EQ(udg->windowTitle(), "Tavrin factory. v102");
    // Equal minimum and maximum sizes make the window fixed at 373 x 352.
    EXPECT_EQ(udg->minimumSize(), QSize(373, 352));
    EXPECT_EQ(udg->maximumSize(), QSize(373, 352));
    EXPECT_EQ(udg->geometry(), QRect(219, 210, 373, 352));
    const Qt::WindowFlags flags = udg->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(udg->windowIcon().pixmap(32, 32).isNull());

    // Pixels from the twips of the layout.
    const std::pair<const char*, QRect> controls[] = {
        {"Toolbar2", {0, 0, 373, 28}},     {"Picture1", {0, 34, 227, 220}},
        {"Shape1", {238, 36, 23, 23}},     {"App", {241, 39, 16, 16}},
        {"Frame1", {235, 66, 132, 114}},   {"Label1", {253, 188, 99, 15}},
        {"dec", {266, 209, 28, 19}},       {"hexa", {300, 209, 35, 19}},
        {"HScroll1", {230, 230, 141, 25}}, {"Shape2", {1, 257, 370, 94}},
        {"Toolbar1", {2, 259, 368, 88}},   {"pokes(0)", {6, 10, 117, 12}},
        {"pokes(7)", {6, 94, 117, 12}},
    };
    // Every control's rectangle is compared exactly, so any layout change must update this table.
    for (const auto& [name, rect] : controls) {
        QWidget* w = udg->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->geometry(), rect) << name;
    }
    // Cells from the inner corner of Picture1's border.
    const int inset = udg->findChild<QFrame*>("Picture1")->frameWidth();
    EXPECT_EQ(Cell(0)->geometry(), QRect(3 + inset, 4 + inset, 27, 27));
    // Columns step 27 pixels but rows only 26, so vertically adjacent 27-pixel cells overlap by
    // one pixel; cell 63 is column 7, row 7.
    EXPECT_EQ(Cell(63)->geometry(), QRect(3 + 7 * 27 + inset, 4 + 7 * 26 + inset, 27, 27));

    EXPECT_EQ(Text("Label1"), "Current char. :");
    EXPECT_TRUE(QFontInfo(udg->findChild<QLabel*>("pokes(3)")->font()).fixedPitch());
    EXPECT_DOUBLE_EQ(udg->findChild<QLabel*>("pokes(3)")->font().pointSizeF(), 9.75);
    EXPECT_TRUE(udg->findChild<QLabel*>("dec")->font().bold());
}

TEST_F(UdgTest, ScrollBarSelectsTheCharacter) {
    struct Case {
        int from;
        QAbstractSlider::SliderAction action;
        int to;
    };
    // A single step moves 1 and a page step 5 (10 goes to 15, 3 clamps to 0); both clamp at 0 and
    // 63.
    const Case table[] = {
        {0, QAbstractSlider::SliderSingleStepAdd, 1},
        {10, QAbstractSlider::SliderPageStepAdd, 15},
        {62, QAbstractSlider::SliderPageStepAdd, 63},
        {63, QAbstractSlider::SliderSingleStepAdd, 63},
        {3, QAbstractSlider::SliderPageStepSub, 0},
        {0, QAbstractSlider::SliderSingleStepSub, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " action " << c.action);
        // Each case first sets the starting value, then fires the slider action as a user click
        // would.
        scroll->setValue(c.from);
        scroll->triggerAction(c.action);
        Expect_Shows(c.to);
    }
    scroll->setValue(10);
    EXPECT_EQ(Text("dec"), "10");
    EXPECT_EQ(Text("hexa"), "AH");
    scroll->setValue(63);
    EXPECT_EQ(Text("dec"), "63");
    EXPECT_EQ(Text("hexa"), "3FH");

    // Dragging shows each character the thumb passes, before the value settles.
    scroll->setSliderDown(true);
    // With the slider held down, the label must already follow the thumb's position before the
    // value is released.
    scroll->setSliderPosition(20);
    EXPECT_EQ(Text("dec"), "20");
    scroll->setSliderDown(false);
    Expect_Shows(20);
}

TEST_F(UdgTest, LastPickerButtonSelectsCharacter63) {
    EXPECT_EQ(Thumb(63)->toolTip(), "#63:3Fh");
    Click(Thumb(63));
    Expect_Shows(63);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_EQ(Text("dec"), "63");
    EXPECT_EQ(Text("hexa"), "3FH");
    // 16 thumbnails of 23 pixels fill the picker's 368 pixels, so the last one ends on its right
    // edge.
    EXPECT_EQ(Thumb(63)->geometry().right(), picker->width() - 1);
}

TEST_F(UdgTest, CellClickedTwiceLeavesEverythingAsBefore) {
    const int c = 43; // "F": no symmetry that would hide a wrong cell
    Select(c);
    const QImage preview = Preview();
    const QImage thumbnail = Thumbnail(c);
    // An icon's cache key changes when a new icon is set, so comparing keys shows which thumbnails
    // were redrawn.
    std::array<qint64, 64> icon_keys{};
    for (int i = 0; i < 64; ++i)
        icon_keys[i] = Thumb(i)->icon().cacheKey();
    // QPointer becomes null if the button is deleted, so comparing it with Thumb(0) later shows
    // the same object survived.
    const QPointer<QToolButton> first_button = Thumb(0);

    // Cell 16 is row 2, column 0, which is bit 7 of row 2; the XOR with 0x80 below models that
    // single toggle.
    Click(Cell(8 * 2 + 0)); // leftmost cell of row 2
    Bytes edited = original;
    edited[8 * c + 2] ^= 0x80;
    EXPECT_EQ(state.CharMap, edited);
    Expect_Shows(c);
    EXPECT_NE(Thumbnail(c), thumbnail);
    for (int i = 0; i < 64; ++i) {
        if (i != c) {
            EXPECT_EQ(Thumb(i)->icon().cacheKey(), icon_keys[i]) << "thumbnail " << i << " redrawn";
        }
    }
    EXPECT_EQ(Thumb(0), first_button.data()); // buttons are kept, not made anew

    Click(Cell(8 * 2 + 0));
    EXPECT_EQ(state.CharMap, original);
    EXPECT_EQ(Preview(), preview);
    EXPECT_EQ(Thumbnail(c), thumbnail);
    Expect_Shows(c);
}

TEST_F(UdgTest, CopyOnFivePasteOnForty) {
    Select(5);
    // Paste stays disabled until a copy, and a click on a disabled button triggers nothing.
    Click(Command(UDG::kPaste)); // greyed: nothing happens
    EXPECT_EQ(state.CharMap, original);

    // Copy only fills the buffer and enables Paste; the map must stay the same.
    Click(Command(UDG::kCopy));
    EXPECT_TRUE(Command(UDG::kPaste)->isEnabled());
    EXPECT_EQ(state.CharMap, original);
    Select(40);
    Click(Command(UDG::kPaste));

    Bytes expected = original;
    std::copy_n(original.begin() + 8 * 5, 8, expected.begin() + 8 * 40);
    EXPECT_EQ(state.CharMap, expected);
    Expect_Shows(40);
    EXPECT_EQ(Thumbnail(40), Picture_Of(Char_Of(original, 5)));
    EXPECT_EQ(Thumbnail(5), Picture_Of(Char_Of(original, 5)));
}

TEST_F(UdgTest, NewRestoresTheSetKeepsSelectionAndCopy) {
    // Character 5 is copied before its cell 0 is toggled, so the buffer holds the rows as they
    // were at copy time.
    Select(5);
    Click(Command(UDG::kCopy));
    Click(Cell(0));
    Select(63);
    Click(Command(UDG::kInv));
    Select(20);
    Click(Command(UDG::kDel));
    ASSERT_NE(state.CharMap, original);

    // New reloads the default map, so every edit is undone, yet the selected character 20 and the
    // copy buffer stay, and no message is shown.
    Click(Command(UDG::kNew));
    EXPECT_EQ(state.CharMap, original);
    EXPECT_TRUE(messages.isEmpty());
    Expect_Shows(20);
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(Thumbnail(c), Picture_Of(Char_Of(original, c))) << c;

    ASSERT_TRUE(Command(UDG::kPaste)->isEnabled());
    // Pasting after New writes character 5 as it was when copied, not as the cell edit left it.
    Click(Command(UDG::kPaste));
    EXPECT_EQ(Char_Of(state.CharMap, 20), Char_Of(original, 5));
    Expect_Shows(20);
}

TEST_F(UdgTest, NewWithABrokenDefaultMapSaysSoAndKeepsTheDrawing) {
    enum class Fault { Missing, Short, Folder };
    // The default file is absent, only 511 bytes long, or a directory standing where the file
    // should be.
    for (Fault fault : {Fault::Missing, Fault::Short, Fault::Folder}) {
        SCOPED_TRACE(static_cast<int>(fault));
        test::TempDir dir;
        // Each pass gets a fresh temporary application folder holding an empty DATAS directory, so
        // the faults do not carry over.
        std::filesystem::create_directory(dir / "DATAS");
        const auto file = dir.path() / "DATAS" / "ZX_Original.Chr";
        if (fault == Fault::Short)
            test::Write_Bytes(file, Bytes(511, 0xAA));
        if (fault == Fault::Folder)
            std::filesystem::create_directory(file);
        state.AppDir = dir.path();
        messages.clear();

        Select(38);
        Click(Command(UDG::kDel));
        // Taken after Del, so the drawing differs from the default map and a silent reload would
        // be caught.
        const Bytes drawing = state.CharMap;
        Click(Command(UDG::kNew));

        // Exactly one message naming the file; the map, the window and the selected character all
        // remain.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("ZX_Original.Chr")) << messages[0].toStdString();
        EXPECT_EQ(state.CharMap, drawing);
        EXPECT_TRUE(udg->isVisible());
        Expect_Shows(38);
    }
}

TEST_F(UdgTest, EditingCommandsRewriteOnlyTheCurrentCharacter) {
    // Reverses the bit order of a byte, so 0x40 becomes 0x02 and 0x7C becomes 0x3E.
    const auto reverse = [](std::uint8_t b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            r |= ((b >> i) & 1) << (7 - i);
        return r;
    };
    struct Case {
        int index;
        std::function<Rows(const Rows&)> apply;
        // Del applied twice still gives zero rows, so only the other three commands must restore
        // the map.
        bool twice_restores;
    };
    const Case table[] = {
        {UDG::kDel, [](const Rows&) { return Rows{}; }, false},
        {UDG::kInv,
         [](Rows r) {
             for (auto& b : r)
                 b ^= 0xFF;
             return r;
         },
         true},
        {UDG::kSh,
         [&](Rows r) {
             for (auto& b : r)
                 b = reverse(b);
             return r;
         },
         true},
        {UDG::kSv,
         [](Rows r) {
             std::reverse(r.begin(), r.end());
             return r;
         },
         true},
    };
    const int c = 43; // "F"
    for (const Case& t : table) {
        SCOPED_TRACE(t.index);
        // New before each case resets the map, so each command starts from the default character
        // 43.
        Click(Command(UDG::kNew));
        Select(c);
        Click(Command(t.index));
        Bytes expected = original;
        const Rows after = t.apply(Char_Of(original, c));
        std::copy(after.begin(), after.end(), expected.begin() + 8 * c);
        EXPECT_EQ(state.CharMap, expected);
        Expect_Shows(c);

        Click(Command(t.index));
        if (t.twice_restores) {
            EXPECT_EQ(state.CharMap, original);
        }
        Expect_Shows(c);
    }
}

TEST_F(UdgTest, DelThenInvInksEveryRow) {
    Select(38);
    Click(Command(UDG::kDel));
    Click(Command(UDG::kInv));
    // After Del zeroes every row, Inv sets all eight to 0xFF, which each row label must show as
    // FFh and 255.
    const Rows full{255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(Char_Of(state.CharMap, 38), full);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(Text(QStringLiteral("pokes(%1)").arg(r)), QStringLiteral("B0%1:FFh :255").arg(r));
    Expect_Shows(38);
    EXPECT_EQ(Preview(), Picture_Of(full));
}

TEST_F(UdgTest, PlaceholdersChangeNothing) {
    Select(12);
    Click(Cell(9));
    const Bytes map = state.CharMap;
    const QImage preview = Preview();
    // Calls the handler for each gap index directly, then clicks the gap's centre: index 4 is
    // clicked at (80, 14).
    for (int index : {4, 7, 9, 13}) {
        SCOPED_TRACE(index);
        udg->Toolbar2_ButtonClick(index);
        // and a real click in the gap
        QTest::mouseClick(commands, Qt::LeftButton, {}, QPoint(23 * (index - 1) + 11, 14));
        // Neither route may edit the map, fill the copy buffer, enable Paste or repaint the
        // preview.
        EXPECT_EQ(state.CharMap, map);
        EXPECT_EQ(state.CopyBuf, CopyBuffer{});
        EXPECT_FALSE(Command(UDG::kPaste)->isEnabled());
        EXPECT_EQ(Preview(), preview);
        Expect_Shows(12);
    }
}

// The preview and the selected thumbnail are drawn apart, so both are compared for every
// character.
TEST_F(UdgTest, PreviewAndThumbnailAgreeForEveryCharacter) {
    for (int c = 0; c < 64; ++c) {
        Select(c);
        EXPECT_EQ(Preview(), Thumbnail(c)) << c;
        Expect_Shows(c);
    }
}

// The file commands run in the toolbar's frame: a cancel skips the refresh, a failure is told.
TEST_F(UdgTest, FileCommandsTellFailuresAndSkipTheRefreshWhenCancelled) {
    test::TempDir dir;
    std::optional<QString> choice; // nullopt: the user cancels
    // The chooser returns whatever choice holds at the moment a command runs; nullopt acts as a
    // cancelled dialog.
    udg->File_Commands().Dialog().Set_Chooser([&](const clsCDEx&, bool) { return choice; });
    Select(7);
    const Rows shown = Char_Of(state.CharMap, 7);
    // Only state changes here; since Expect_Shows compares the views with state.CharMap, it passes
    // later only if a refresh ran.
    state.CharMap[8 * 7] ^= 0xFF; // a change the views are not told of: only a refresh shows it

    // After each cancel, thumbnail 7 must still show the old rows, which proves no refresh ran.
    for (int index : {UDG::kOpen, UDG::kSave, UDG::kTxt, UDG::kRem}) {
        Click(Command(index));
        EXPECT_EQ(Thumbnail(7), Picture_Of(shown)) << "refreshed after a cancel, index " << index;
    }
    EXPECT_TRUE(messages.isEmpty());
    // No command may create a file in the folder when the dialog is cancelled.
    EXPECT_TRUE(fs::is_empty(dir.path()));

    const fs::path missing = dir / "missing.chr";
    choice = QString::fromStdString(missing.string());
    const Bytes before = state.CharMap;
    // Opening a missing file must add one message naming its path and leave the map as it was.
    Click(Command(UDG::kOpen));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(missing.string())))
        << messages[0].toStdString();
    EXPECT_EQ(state.CharMap, before);
    Expect_Shows(7); // the refresh ran

    // Byte i holds 255 - i truncated to a byte, so bytes 0 and 256 both hold 255 and every
    // character differs from the default.
    Bytes other(512);
    for (std::size_t i = 0; i < other.size(); ++i)
        other[i] = static_cast<std::uint8_t>(255 - i);
    test::Write_Bytes(dir / "other.chr", other);
    choice = QString::fromStdString((dir / "other.chr").string());
    Click(Command(UDG::kOpen));
    // A successful open adds no message, so the count stays at the one from the failed open.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(state.CharMap, other);
    Expect_Shows(7);
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(Thumbnail(c), Picture_Of(Char_Of(other, c))) << c;
}

TEST(Icons, EveryPictureIsDrawnAndTellsItsCommandApart) {
    // Thirteen pictures keyed by command name; the last two keys are empty.
    const ImageList list = Make_ImageList1();
    const char* const keys[] = {"NEW",  "REM",   "TXT",  "SV",   "INV", "SH", "DEL",
                                "COPY", "PASTE", "OPEN", "SAVE", "",    ""};
    ASSERT_EQ(list.Count(), 13);
    std::set<QByteArray> seen;
    for (int i = 1; i <= 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Key(i), QString::fromLatin1(keys[i - 1]));
        const QImage image = list.Picture(i).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        // At least two colours rule out a blank picture, and the raw pixel bytes must differ
        // between any two pictures.
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 2u) << "blank picture";
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()),
                              image.sizeInBytes());
        EXPECT_TRUE(seen.insert(bits).second) << "same picture as another";
    }
    const QImage icon = Window_Icon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
}

// The window's and the menu entry's picture draws the ZX81's "A" on an 8 x 8 grid of 3-pixel
// cells from (4, 4): at its own size every cell is wholly ink or wholly paper, never a blur.
TEST(Icons, TheWindowIconInksTheZx81AOnWholeCellsOfItsGrid) {
    // Character 38 of the default map; the grid rule then maps pixel (x, y) to row (y - 4) / 3,
    // bit 7 - (x - 4) / 3.
    const Rows a = Char_Of(test::Read_Bytes(test::Datas_Dir() / "ZX_Original.Chr"), 38);
    const QImage icon = Window_Icon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (int y = 4; y < 28; ++y) {
        for (int x = 4; x < 28; ++x) {
            const bool ink = (a[(y - 4) / 3] >> (7 - (x - 4) / 3)) & 1;
            // Ink must be pure black, while paper only needs a gray level above 160 rather than
            // exact white.
            const QRgb pixel = icon.pixel(x, y);
            if (ink)
                EXPECT_EQ(pixel, qRgb(0, 0, 0)) << x << "," << y;
            else
                EXPECT_GT(qGray(pixel), 160) << x << "," << y;
        }
    }
}

} // namespace
} // namespace tavrin
