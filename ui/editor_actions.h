#pragma once

#include <QObject>

#include <array>

class QAction;
class QMenu;
class QUndoStack;
class QWidget;

namespace tavrin {

// The editor's commands as actions: each has its keyboard shortcut, works anywhere in the window
// it is given to, and appears in the context menu of the grid and the picker. The actions only
// say what was asked; the window wires each to the same handler as its button.
class EditorActions : public QObject {
    Q_OBJECT
public:
    enum Id {
        kNew,
        kOpen,
        kSave,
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
    // redo are the stack's own, which name the step they undo or redo.
    EditorActions(QWidget* window, QUndoStack* undo_stack);

    QAction* Action(Id id) const { return actions_[static_cast<std::size_t>(id)]; }
    QAction* Undo() const { return undo_; }
    QAction* Redo() const { return redo_; }

    // The context menu: every action, grouped, each with its shortcut. Further entries (other
    // windows, other formats) are added to it by whoever provides them.
    QMenu* Context_Menu() const { return menu_; }

private:
    std::array<QAction*, kCount> actions_{};
    QAction* undo_;
    QAction* redo_;
    QMenu* menu_;
};

} // namespace tavrin
