#include "ui/editor_actions.h"

#include "ui/document.h"
#include "ui/keys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

namespace tavrin {
namespace {

struct Entry {
    EditorActions::Id id;
    const char* text;
    QList<QKeySequence> keys;
};

} // namespace

EditorActions::EditorActions(QWidget* window, Document& document) : QObject(window) {
    using Qt::Key;
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto shift = Qt::ShiftModifier;
    const Entry entries[] = {
        {kNew, "&New", Keys(QKeySequence::New)},
        {kOpen, "&Open…", Keys(QKeySequence::Open)},
        {kSave, "&Save…", Keys(QKeySequence::Save)},
        {kListing, "Save as Zx&Basic listing…", {}},
        {kLoader, "Save as P file lo&ader…", {}},
        {kCopy, "&Copy", Keys(QKeySequence::Copy)},
        {kPaste, "&Paste", Keys(QKeySequence::Paste)},
        {kDelete, "&Delete", Keys(QKeySequence::Delete)},
        {kInvert, "&Invert", Keys({ctrl | Key::Key_I})},
        {kMirror, "&Mirror (left to right)", Keys({QKeyCombination(Key::Key_H)})},
        {kFlip, "&Flip (top to bottom)", Keys({QKeyCombination(Key::Key_V)})},
        {kRollUp, "Roll &up", Keys({shift | Key::Key_Up})},
        {kRollDown, "Roll do&wn", Keys({shift | Key::Key_Down})},
        {kRollLeft, "Roll &left", Keys({shift | Key::Key_Left})},
        {kRollRight, "Roll &right", Keys({shift | Key::Key_Right})},
        {kRotateClockwise, "Rotate &clockwise", Keys({QKeyCombination(Key::Key_R)})},
        {kRotateAnticlockwise, "Rotate &anticlockwise", Keys({shift | Key::Key_R})},
        {kCopyText, "Copy as &text", Keys({ctrl | shift | Key::Key_C})},
        {kPasteText, "Paste te&xt", Keys({ctrl | shift | Key::Key_V})},
        {kRevertToOriginal, "Revert to ZX81 character", {}},
        {kRevertToSaved, "Revert to saved", {}},
        {kExportAs, "Export as…", {}},
        {kImportPicture, "Import picture…", {}},
        {kPrevious, "&Previous character", Keys({QKeyCombination(Key::Key_PageUp)})},
        {kNext, "&Next character", Keys({QKeyCombination(Key::Key_PageDown)})},
        {kFirst, "&First character", Keys({QKeyCombination(Key::Key_Home)})},
        {kLast, "&Last character", Keys({QKeyCombination(Key::Key_End)})},
        {kCursorLeft, "Cursor &left", Keys({QKeyCombination(Key::Key_Left)})},
        {kCursorRight, "Cursor &right", Keys({QKeyCombination(Key::Key_Right)})},
        {kCursorUp, "Cursor &up", Keys({QKeyCombination(Key::Key_Up)})},
        {kCursorDown, "Cursor &down", Keys({QKeyCombination(Key::Key_Down)})},
        {kToggleCell, "&Toggle the cell", Keys({QKeyCombination(Key::Key_Space)})},
    };
    for (const Entry& entry : entries) {
        auto* action = new QAction(QString::fromUtf8(entry.text), this);
        action->setShortcuts(entry.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        actions_[static_cast<std::size_t>(entry.id)] = action;
    }
    Action(kRevertToOriginal)
        ->setStatusTip(QStringLiteral("The character as in the ZX81's own set"));
    Action(kRevertToSaved)
        ->setStatusTip(QStringLiteral("The character as when the map was last opened or saved"));

    Action(kPaste)->setEnabled(document.Can_Paste());
    connect(&document, &Document::pasteAvailableChanged, Action(kPaste), &QAction::setEnabled);

    undo_ = document.Undo_Stack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo_->setShortcuts(Keys(QKeySequence::Undo));
    redo_ = document.Undo_Stack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo_->setShortcuts(Keys(QKeySequence::Redo, {ctrl | Key::Key_Y, ctrl | shift | Key::Key_Z}));
    for (QAction* action : {undo_, redo_})
        action->setShortcutContext(Qt::WindowShortcut);
    // The stack names the step in their text, which loses the keys each time.
    connect(document.Undo_Stack(), &QUndoStack::undoTextChanged, undo_,
            [this] { Show_All_Keys(undo_); });
    connect(document.Undo_Stack(), &QUndoStack::redoTextChanged, redo_,
            [this] { Show_All_Keys(redo_); });
    for (QAction* action : actions_)
        Show_All_Keys(action);
    for (QAction* action : {undo_, redo_})
        Show_All_Keys(action);

    window->addActions({undo_, redo_});
    for (QAction* action : actions_)
        window->addAction(action);

    menu_ = new QMenu(window);
    menu_->setObjectName(QStringLiteral("ContextMenu"));
    menu_->addActions({undo_, redo_});
    menu_->addSeparator();
    menu_->addActions({Action(kNew), Action(kOpen), Action(kSave)});
    menu_->addActions({Action(kListing), Action(kLoader)});
    menu_->addActions({Action(kExportAs), Action(kImportPicture)});
    menu_->addSeparator();
    menu_->addActions({Action(kCopy), Action(kPaste), Action(kDelete)});
    menu_->addSeparator();
    menu_->addActions({Action(kInvert), Action(kMirror), Action(kFlip)});
    QMenu* roll = menu_->addMenu(QStringLiteral("Ro&ll and rotate"));
    roll->addActions({Action(kRollUp), Action(kRollDown), Action(kRollLeft), Action(kRollRight)});
    roll->addSeparator();
    roll->addActions({Action(kRotateClockwise), Action(kRotateAnticlockwise)});
    menu_->addSeparator();
    menu_->addActions({Action(kCopyText), Action(kPasteText)});
    menu_->addSeparator();
    menu_->addActions({Action(kRevertToOriginal), Action(kRevertToSaved)});
    menu_->addSeparator();
    QMenu* go = menu_->addMenu(QStringLiteral("&Go to"));
    go->addActions({Action(kPrevious), Action(kNext), Action(kFirst), Action(kLast)});
    QMenu* cursor = menu_->addMenu(QStringLiteral("C&ell cursor"));
    cursor->addActions({Action(kCursorLeft), Action(kCursorRight), Action(kCursorUp),
                        Action(kCursorDown), Action(kToggleCell)});
}

} // namespace tavrin
