#pragma once

#include "model/charmap.h"
#include "ui/char_edits.h"
#include "ui/document.h"
#include "ui/export_commands.h"
#include "ui/file_commands.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QScrollBar;

namespace tavrin {

class CommandBar;
class EditorActions;
class GridView;
class Picker;
class Preview;
class RowCaptions;
class ScreenLink;
class Shape;

inline constexpr char kWindowCaption[] = "Tavrin factory. v102";

// The editor window. It wires the views to the document, whose map its owner keeps and which
// must outlive it; the views only show that state and report the user's clicks and keys.
class UDG : public QWidget {
    Q_OBJECT
public:
    // Toolbar2 positions (1-based) that carry a command; 4, 7, 9 and 13 are gaps.
    enum Command {
        kNew = 1,
        kOpen = 2,
        kSave = 3,
        kCopy = 5,
        kPaste = 6,
        kDel = 8,
        kInv = 10,
        kSh = 11,
        kSv = 12,
        kTxt = 14,
        kRem = 15,
    };

    // state.CharMap must already hold the default map; it is the saved state to begin with.
    explicit UDG(ModMain& state, QWidget* parent = nullptr);
    ~UDG() override;

    // Every message the window shows goes through here; a warning box by default.
    using Message_Sink = std::function<void(const QString& text)>;
    void Set_Message_Sink(Message_Sink sink) { message_sink_ = std::move(sink); }

    // What closing with unsaved work asks; a question box by default. Tests answer it.
    enum class Close_Answer { kSave, kDiscard, kCancel };
    using Close_Question = std::function<Close_Answer()>;
    void Set_Close_Question(Close_Question question) { close_question_ = std::move(question); }

    const ModMain& State() const { return state_; }
    Document& Doc() { return document_; }
    EditorActions& Actions() { return *actions_; }

    // OPEN, SAVE, TXT and REM, with their dialog object; tests answer its dialogs.
    FileCommands& File_Commands() { return file_commands_; }

    // Opens path as OPEN opens the file it is given (a map or a PNG picture), as one undoable
    // step; a failure is reported through the message sink. For a dropped file.
    bool Open_File(const QString& path);
    // The same for the file named on the command line, without a message: the window starts on
    // that map, which is the saved state with no step before it.
    Status Open_At_Start(const QString& path);

    // Event handlers and the two view procedures.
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
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Form_Load();
    bool Run_File_Command(int index);
    void Report(const FileCommands::Outcome& outcome);
    void Wire_Actions();
    void Select(int c);
    void Stroke_Enter(int index);
    void Move_Cursor(int dx, int dy);
    void Show_Menu(QPoint global_position);
    void Report(const Status& status);

    ModMain& state_;
    Document document_;
    CharEdits edits_;
    Message_Sink message_sink_;
    Close_Question close_question_;
    FileCommands file_commands_;
    ExportCommands export_commands_;
    EditorActions* actions_;
    std::uint32_t stroke_colour_ = kInk; // what the cells of the stroke under way become

    CommandBar* toolbar2_;
    GridView* picture1_;
    Shape* shape1_;
    Preview* app_;
    RowCaptions* frame1_;
    QLabel* label1_;
    QLabel* dec_;
    QLabel* hexa_;
    QScrollBar* hscroll1_;
    Shape* shape2_;
    Picker* toolbar1_;
    std::unique_ptr<ScreenLink> screen_link_; // the ZX81 screen window and its F2 action
};

} // namespace tavrin
