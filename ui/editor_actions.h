#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class Document;

// The editor's commands, one action each: its keyboard shortcut works anywhere in the window it
// is given to, it appears in the context menu of the grid and the picker, and the command bar's
// button triggers it. The actions only say what was asked; the window wires each to its handler.
class EditorActions : public QObject {
    Q_OBJECT
public:
    enum Id {
        kNew,
        kOpen,
        kSave,
        kListing, // TXT
        kLoader,  // REM
        kCopy,
        kPaste,
        kDelete,
        kInvert,
        kMirror,
        kFlip,
        kRollUp,
        kRollDown,
        kRollLeft,
        kRollRight,
        kRotateClockwise,
        kRotateAnticlockwise,
        kCopyText,
        kPasteText,
        kRevertToOriginal,
        kRevertToSaved,
        kExportAs,
        kImportPicture,
        kPrevious,
        kNext,
        kFirst,
        kLast,
        kCursorLeft,
        kCursorRight,
        kCursorUp,
        kCursorDown,
        kToggleCell,
        kCount
    };

    // The actions are added to window, so their shortcuts work wherever its focus is; undo and
    // redo are those of the document's stack, which name the step they undo or redo, and PASTE
    // is enabled once the document has something to paste.
    EditorActions(QWidget* window, Document& document);

    QAction* Action(Id id) const { return actions_[static_cast<std::size_t>(id)]; }
    QAction* Undo() const { return undo_; }
    QAction* Redo() const { return redo_; }

    // The context menu: every action, grouped, each with all its keys. Further entries (other
    // windows, other formats) are added to it by whoever provides them.
    QMenu* Context_Menu() const { return menu_; }

private:
    std::array<QAction*, kCount> actions_{};
    QAction* undo_;
    QAction* redo_;
    QMenu* menu_;
};

} // namespace tavrin
