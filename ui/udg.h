#pragma once

#include "model/charmap.h"
#include "ui/file_commands.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollBar;

namespace tavrin {

class CommandBar;
class GridView;
class Picker;
class Preview;
class RowCaptions;
class Shape;

inline constexpr char kWindowCaption[] = "Tavrin factory. v102";

// The editor window. It wires the views to the program state, which its owner keeps and
// which must outlive it; the views only show that state and report the user's clicks.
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

    // state.CharMap must already hold the default map.
    explicit UDG(ModMain& state, QWidget* parent = nullptr);

    // Every message the window shows goes through here; a warning box by default.
    using Message_Sink = std::function<void(const QString& text)>;
    void Set_Message_Sink(Message_Sink sink) { message_sink_ = std::move(sink); }

    const ModMain& State() const { return state_; }

    // OPEN, SAVE, TXT and REM, with their dialog object; tests answer its dialogs.
    FileCommands& File_Commands() { return file_commands_; }

    // Event handlers and the two view procedures.
    void HScroll1_Scroll();
    void HScroll1_Change();
    void Paint_Char();
    void Paint_Preview();
    void init_ascii(int count);
    void Toolbar1_ButtonClick(int index);
    void Pixel_Click(int index);
    void Toolbar2_ButtonClick(int index);

private:
    void Form_Load();
    bool Run_File_Command(int index);

    ModMain& state_;
    Message_Sink message_sink_;
    FileCommands file_commands_;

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
};

} // namespace tavrin
