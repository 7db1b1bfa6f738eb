// The window's exchanges with the user's toolchain: "Export as…", "Import picture…", OPEN of a
// picture, a file dropped on the window and the file named on the command line.
#include "dialogs/clsCDEx.h"
#include "formats/display_file.h"
#include "formats/formats.h"
#include "formats/map_source.h"
#include "formats/png_picture.h"
#include "model/charmap.h"
#include "tests/support/editor_test.h"
#include "ui/editor_actions.h"
#include "ui/screen_document.h"
#include "ui/screen_link.h"
#include "ui/screen_window.h"
#include "ui/udg.h"

#include <QAction>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace tavrin {
namespace {

class ExportCommandsTest : public test::EditorTest {
protected:
    void SetUp() override {
        Load_Default_Map();
        Make_Window();
        udg->File_Commands().Dialog().Set_Chooser(
            [this](const clsCDEx& dialog, bool save) -> std::optional<clsCDEx::Choice> {
                shown.push_back({dialog.DialogTitle, dialog.Filter, save, dialog.FilterIndex});
                if (!choice)
                    return std::nullopt;
                return clsCDEx::Choice(QString::fromStdString(choice->string()), filter);
            });
    }

    // A file dragged from a file manager onto window and let go there; true when the window took
    // the drag.
    static bool Drop(QWidget& window, const fs::path& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }

    // A map of its own, drawn on the editor as the user would: COPY/PASTE are not needed.
    Bytes Some_Map(std::uint32_t seed) { return test::Random_Bytes(kMapSize, seed); }
    void Trigger(EditorActions::Id id) { udg->Actions().Action(id)->trigger(); }
    QUndoStack* Stack() { return udg->Doc().Undo_Stack(); }

    struct Shown {
        QString title, filter;
        bool save;
        int opening_filter; // the file type the dialog opens on, from 1; 0: the first
    };
    std::vector<Shown> shown;
    std::optional<fs::path> choice;
    int filter = 0; // the file type the stand-in user picks; 0: the first
    test::TempDir dir;
};

// Each file type of the one dialog writes its format, named as SAVE names a map.
TEST_F(ExportCommandsTest, ExportAsWritesTheFormatOfTheChosenType) {
    const auto formats = Export_Formats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const FormatInfo& info = formats[i];
        SCOPED_TRACE(std::string(info.name));
        filter = static_cast<int>(i) + 1;
        choice = dir / ("set" + std::to_string(i)); // no dot: the format's extension is added
        Trigger(EditorActions::kExportAs);
        const fs::path written = dir / ("set" + std::to_string(i) + std::string(info.extension));
        ASSERT_TRUE(fs::exists(written));
        ExportOptions options;
        options.template_path = Loader_Template_Path(app_dir);
        Bytes expected;
        ASSERT_TRUE(Export_Bytes(info.format, Map(), options, written, expected).ok());
        EXPECT_EQ(test::Read_Bytes(written), expected);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "Export UDG character map as...");
    EXPECT_TRUE(shown.back().save);
    EXPECT_EQ(shown.back().filter.count('|'), 2 * static_cast<int>(formats.size()) - 1);
    EXPECT_TRUE(shown.back().filter.startsWith("Assembler source (*.asm)|*.asm|"));

    // A name with a dot is taken as it is; an extension that is no format's leaves the choice to
    // the type (a typed format's extension decides: ExportAsWritesTheFormatTheNameSays).
    filter = 3; // PNG
    choice = dir / "looks.asm.txt";
    Trigger(EditorActions::kExportAs);
    EXPECT_TRUE(Is_Png(test::Read_Bytes(dir / "looks.asm.txt")));

    // Cancel writes nothing; a failure is told and changes nothing either.
    const auto files = std::distance(fs::directory_iterator(dir.path()), {});
    choice.reset();
    Trigger(EditorActions::kExportAs);
    choice = dir / "no" / "folder" / "x.c";
    Trigger(EditorActions::kExportAs);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), files);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("x.c")) << messages[0].toStdString();
    EXPECT_EQ(Map(), original);
    EXPECT_EQ(Stack()->count(), 0) << "an export changes no byte of the map";
}

// The name typed says the format when its extension is one of the formats', whatever the type
// selected; the next dialog opens on the format used.
TEST_F(ExportCommandsTest, ExportAsWritesTheFormatTheNameSays) {
    const struct {
        const char* typed;
        int selected; // 1 asm, 2 c, 3 png, 4 bin, 5 wav
        ExportFormat written;
        const char* file; // as written
    } table[] = {
        {"set.png", 1, ExportFormat::Png, "set.png"},
        {"SET.ASM", 3, ExportFormat::Asm, "SET.ASM"},
        {"set.s", 2, ExportFormat::Asm, "set.s"},
        {"set.Z80", 4, ExportFormat::Asm, "set.Z80"},
        {"set.h", 1, ExportFormat::C, "set.h"},
        {"set.C", 5, ExportFormat::C, "set.C"},
        {"set.bin", 2, ExportFormat::Bin, "set.bin"},
        {"set.Wav", 1, ExportFormat::Wav, "set.Wav"},
        {"set.txt", 2, ExportFormat::C, "set.txt"},
        {"set", 4, ExportFormat::Bin, "set.bin"},
        {"my.fonts", 3, ExportFormat::Png, "my.fonts"},
    };
    const auto formats = Export_Formats();
    for (const auto& t : table) {
        SCOPED_TRACE(t.typed);
        filter = t.selected;
        choice = dir / t.typed;
        Trigger(EditorActions::kExportAs);
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        ExportOptions options;
        options.template_path = Loader_Template_Path(app_dir);
        Bytes expected;
        ASSERT_TRUE(Export_Bytes(t.written, Map(), options, dir / t.file, expected).ok());
        EXPECT_EQ(test::Read_Bytes(dir / t.file), expected);
        fs::remove(dir / t.file);

        // The next export offers that format first; other dialogs keep their own first type.
        choice.reset();
        Trigger(EditorActions::kExportAs);
        const auto used = std::ranges::find(formats, t.written, &FormatInfo::format);
        EXPECT_EQ(shown.back().opening_filter, used - formats.begin() + 1);
        Trigger(EditorActions::kImportPicture);
        EXPECT_EQ(shown.back().opening_filter, 0);
    }
}

// A FIFO whose reader never reads: Export as… gives up after a stall and says so, instead of
// freezing the window; the map is untouched.
TEST_F(ExportCommandsTest, ExportAsToAStalledFifoGivesUpWithAMessage) {
    const fs::path fifo = dir / "stalled.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK); // there, and never reading
    ASSERT_GE(reader, 0);
    filter = 5;
    choice = fifo;
    Trigger(EditorActions::kExportAs); // a recording is megabytes, far more than a pipe holds
    close(reader);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(fifo.string())))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("nothing more was taken")) << messages[0].toStdString();
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(Map(), original);
}

// A picture of the set, at any scale, comes back as the map; undo takes it back.
TEST_F(ExportCommandsTest, ImportPictureReplacesTheMapUndoably) {
    const Bytes drawn = Some_Map(7);
    Bytes png;
    ASSERT_TRUE(Png_Bytes(drawn, 3, png).ok());
    test::Write_Bytes(dir / "set.png", png);
    choice = dir / "set.png";
    Trigger(EditorActions::kImportPicture);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Map(), drawn);
    EXPECT_EQ(shown.back().title, "Import UDG character map picture...");
    EXPECT_FALSE(shown.back().save);
    EXPECT_TRUE(udg->Doc().Is_Modified()) << "an imported picture is no saved map";
    Stack()->undo();
    EXPECT_EQ(Map(), original);

    // Not a picture, a picture of another size, a broken picture: told, and nothing changes.
    test::Write_Bytes(dir / "raw.png", Some_Map(8));
    Bytes wrong;
    ASSERT_TRUE(Png_Bytes(drawn, 1, wrong).ok());
    wrong[19] = 33; // the width in the header: 128 becomes 289, and the CRC no longer agrees
    test::Write_Bytes(dir / "wrong.png", wrong);
    test::Write_Bytes(dir / "cut.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    for (const char* name : {"raw.png", "wrong.png", "cut.png", "missing.png"}) {
        messages.clear();
        choice = dir / name;
        Trigger(EditorActions::kImportPicture);
        EXPECT_EQ(Map(), original) << name;
        ASSERT_EQ(messages.size(), 1) << name;
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1(name))) << messages[0].toStdString();
    }
    // Import reads as OPEN does: a picture too large for a character set is called so.
    Bytes huge(png.begin(), png.begin() + 8);
    huge.resize(kMaxMapSourceBytes + 1);
    test::Write_Bytes(dir / "huge.png", huge);
    messages.clear();
    choice = dir / "huge.png";
    Trigger(EditorActions::kImportPicture);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("larger than 16 MiB")))
        << messages[0].toStdString();
    EXPECT_EQ(Stack()->index(), 0);
}

// OPEN, a dropped file and the command line's file read a map or a picture alike.
TEST_F(ExportCommandsTest, OpenDropAndTheCommandLineTakeMapsAndPictures) {
    const Bytes raw = Some_Map(11);
    const Bytes pictured = Some_Map(12);
    Bytes png;
    ASSERT_TRUE(Png_Bytes(pictured, 2, png).ok());
    test::Write_Bytes(dir / "set.chr", raw);
    test::Write_Bytes(dir / "set.png", png);

    choice = dir / "set.png";
    QTest::mouseClick(udg->findChild<QWidget*>("Toolbar2")->childAt(23 + 11, 14), Qt::LeftButton);
    EXPECT_EQ(Map(), pictured);
    EXPECT_FALSE(udg->Doc().Is_Modified());

    // A file dropped from a file manager is opened as OPEN opens it, once the drop is over.
    const auto drop = [this](const fs::path& path) {
        EXPECT_TRUE(Drop(*udg, path));
        QCoreApplication::processEvents();
    };
    drop(dir / "set.chr");
    EXPECT_EQ(Map(), raw);
    EXPECT_FALSE(udg->Doc().Is_Modified());
    Stack()->undo();
    EXPECT_EQ(Map(), pictured);
    drop(dir / "missing.chr");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("missing.chr"));
    EXPECT_EQ(Map(), pictured);

    // The command line's file: the map the window starts on, saved, with nothing to undo.
    Make_Window();
    EXPECT_TRUE(udg->Open_At_Start(QString::fromStdString((dir / "set.png").string())).ok());
    EXPECT_EQ(Map(), pictured);
    EXPECT_EQ(udg->Doc().Undo_Stack()->count(), 0);
    EXPECT_FALSE(udg->Doc().Is_Modified());
    EXPECT_FALSE(udg->Open_At_Start(QString::fromStdString((dir / "none.chr").string())).ok());
    EXPECT_EQ(Map(), pictured);
}

// The file manager's drag waits for the drop handler: the file is read after it, and a failure
// told then. The ZX81 screen window takes a dropped file as the editor window does.
TEST_F(ExportCommandsTest, ADroppedFileIsReadAndItsFailureToldAfterTheDrop) {
    udg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(udg.get()));
    ScreenLink* link = udg->findChild<ScreenLink*>();
    link->Set_Open(true);
    ASSERT_NE(link->Window(), nullptr);
    const Bytes raw = Some_Map(13);
    test::Write_Bytes(dir / "set.chr", raw);

    QWidget* const windows[] = {udg.get(), link->Window()};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        messages.clear();
        const Bytes before = Map();
        ASSERT_TRUE(Drop(*window, dir / "missing.chr"));
        EXPECT_TRUE(messages.isEmpty()) << "told while the drag still waits";
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("missing.chr")) << messages[0].toStdString();
        EXPECT_EQ(Map(), before);

        ASSERT_TRUE(Drop(*window, dir / "set.chr"));
        QCoreApplication::processEvents();
        EXPECT_EQ(Map(), raw);
        EXPECT_EQ(messages.size(), 1);
        Stack()->undo(); // one step, as OPEN
        EXPECT_EQ(Map(), before);
    }

    // A display file is the screen's where the screen is shown, and never read as a map.
    const ScreenCodes screen = test::Random_Screen(5);
    test::Write_Bytes(dir / "title.d81", Display_File_Bytes(screen));
    const ScreenCodes screen_before = link->Screen().Text().Codes();
    messages.clear();
    const Bytes map_before = Map();
    ASSERT_TRUE(Drop(*udg, dir / "title.d81"));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("a screen with no character set"))
        << messages[0].toStdString();
    EXPECT_EQ(Map(), map_before);
    ASSERT_TRUE(Drop(*link->Window(), dir / "title.d81"));
    QCoreApplication::processEvents();
    EXPECT_EQ(link->Screen().Text().Codes(), screen);
    EXPECT_EQ(Map(), map_before);
    Stack()->undo(); // one step, as Open screen…
    EXPECT_EQ(link->Screen().Text().Codes(), screen_before);
}

} // namespace
} // namespace tavrin
