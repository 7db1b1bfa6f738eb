#pragma once

#include "model/charmap.h"
#include "ui/close_guard.h"
#include "ui/document.h"
#include "ui/edit_commands.h"
#include "ui/export_commands.h"
#include "ui/file_commands.h"
#include "ui/grid_pen.h"
#include "ui/message_sink.h"
#include "ui/outcome.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QLabel;
class QScrollBar;

namespace tavrin {

class CellCursor;
class CommandBar;
class EditorActions;
class FontImportCommand;
class GridView;
class Picker;
class Preview;
class RowCaptions;
class Recovery;
class ScreenLink;

inline constexpr char kWindowCaption[] = "Tavrin factory. v102";

// The editor window: its layout, and the wiring of its views and commands to the document it
// owns. The views follow the document by themselves and report the user's clicks and keys; the
// window's event procedures stay here as thin named steps.
class UDG : public QWidget {
    Q_OBJECT
public:
    // map (at least kMapSize bytes) is the saved state to begin with.
    explicit UDG(Bytes map, QWidget* parent = nullptr);
    ~UDG() override;

    // Where the data files (the ZX81's own set, the loader template) are looked up from: the
    // executable's folder unless told otherwise.
    void Set_App_Dir(std::filesystem::path app_dir) { app_dir_ = std::move(app_dir); }

    // Every message the window shows goes through here; a warning box by default.
    void Set_Message_Sink(Message_Sink sink) { message_sink_ = std::move(sink); }

    // What closing with unsaved work asks; a question box by default. Tests answer it.
    using Close_Answer = CloseGuard::Answer;
    void Set_Close_Question(CloseGuard::Question question) {
        close_guard_.Set_Question(std::move(question));
    }

    // Unsaved work is kept in dir for recovery after a crash (off until this is called, so that
    // a window made by a test writes nothing of its own accord).
    void Enable_Recovery(std::filesystem::path dir);
    Recovery* Recovery_Keeper() const { return recovery_.get(); } // nullptr while off
    // At start: the work of runs that did not end cleanly is offered back.
    void Offer_Recovered();

    // The session is ending (logout): asked as the close box asks; without leave to ask, the
    // work is kept for recovery at once.
    using Session_End = CloseGuard::Session_End;
    void Commit_Data(const Session_End& session);

    Document& Doc() { return document_; }
    EditorActions& Actions() { return *actions_; }

    // OPEN, SAVE, TXT and REM, with their dialog object; tests answer its dialogs.
    FileCommands& File_Commands() { return file_commands_; }
    // "Import font…", whose dialog tests drive.
    FontImportCommand& Font_Import() { return *font_import_; }

    // Opens path as OPEN opens the file it is given (a map or a PNG picture), as one undoable
    // step; a failure is reported through the message sink. For a file dropped on the editor
    // window or the ZX81 screen window.
    bool Open_File(const QString& path);
    // The same for the file named on the command line, without a message: the window starts on
    // that map, which is the saved state with no step before it. A text file the user declines
    // to read as raw bytes leaves the map as it was, and is no failure.
    Status Open_At_Start(const QString& path);
    // The same for the screen named with --screen: the screen window's "Open screen…" without
    // the dialog, the saved screen with no step before it.
    Status Open_Screen_At_Start(const QString& path);

    // The event procedures of the window and its controls, and the two view procedures.
    void HScroll1_Scroll();
    void HScroll1_Change();
    void Paint_Char();
    void Paint_Preview();
    void init_ascii(int count);
    void Toolbar1_ButtonClick(int index);
    void Pixel_Click(int index);
    void Toolbar2_ButtonClick(int index);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Take_Drops(QWidget& window);
    void Wire_Actions();
    void Wire_Views();
    void Wire_Screen();
    void Report(const Outcome& outcome);

    std::filesystem::path app_dir_;
    Document document_;
    EditCommands edits_;
    FileCommands file_commands_;
    ExportCommands export_commands_;
    GridPen pen_;
    CloseGuard close_guard_;
    Message_Sink message_sink_;
    Outcome last_outcome_; // of the last command run, for Toolbar2's refresh
    EditorActions* actions_;

    CommandBar* command_bar_;
    GridView* grid_;
    Preview* preview_;
    RowCaptions* row_captions_;
    QLabel* dec_;
    QLabel* hexa_;
    QScrollBar* char_scroll_;
    Picker* picker_;
    CellCursor* cell_cursor_;
    std::unique_ptr<ScreenLink> screen_link_; // the ZX81 screen window and its F2 action
    std::unique_ptr<Recovery> recovery_;
    std::unique_ptr<FontImportCommand> font_import_;
};

} // namespace tavrin
