/*
 * Creates every editor action from one table of id, text and keys, and stores each one at its id.
 * All actions, with Undo and Redo, are added to the window and then arranged into the context
 * menu. Paste follows the document's pasteAvailableChanged signal, while Undo and Redo come from
 * the document's undo stack. Texts are only marked in the table and are translated with tr when
 * each action is made.
 */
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

// text stays untranslated here; QT_TR_NOOP only marks it so that tr can find the translation
// later.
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
    // Entries with an empty key list get no shortcut and are reached from the context menu only.
    // Several shortcuts are bare keys (H, V, R, Space, the arrows, PageUp, PageDown, Home, End).
    const Entry entries[] = {
        {kNew, QT_TR_NOOP("&New"), Keys(QKeySequence::New)},
        {kOpen, QT_TR_NOOP("&Open…"), Keys(QKeySequence::Open)},
        {kSave, QT_TR_NOOP("&Save…"), Keys(QKeySequence::Save)},
        {kListing, QT_TR_NOOP("Save as Zx&Basic listing…"), {}},
        {kLoader, QT_TR_NOOP("Save as P file lo&ader…"), {}},
        {kCopy, QT_TR_NOOP("&Copy"), Keys(QKeySequence::Copy)},
        {kPaste, QT_TR_NOOP("&Paste"), Keys(QKeySequence::Paste)},
        {kDelete, QT_TR_NOOP("&Delete"), Keys(QKeySequence::Delete)},
        {kInvert, QT_TR_NOOP("&Invert"), Keys({ctrl | Key::Key_I})},
        {kMirror, QT_TR_NOOP("&Mirror (left to right)"), Keys({QKeyCombination(Key::Key_H)})},
        {kFlip, QT_TR_NOOP("Flip &vertically (top to bottom)"),
         Keys({QKeyCombination(Key::Key_V)})},
        {kRollUp, QT_TR_NOOP("Roll &up"), Keys({shift | Key::Key_Up})},
        {kRollDown, QT_TR_NOOP("Roll do&wn"), Keys({shift | Key::Key_Down})},
        {kRollLeft, QT_TR_NOOP("Roll &left"), Keys({shift | Key::Key_Left})},
        {kRollRight, QT_TR_NOOP("Roll &right"), Keys({shift | Key::Key_Right})},
        {kRotateClockwise, QT_TR_NOOP("Rotate &clockwise"), Keys({QKeyCombination(Key::Key_R)})},
        {kRotateAnticlockwise, QT_TR_NOOP("Rotate &anticlockwise"), Keys({shift | Key::Key_R})},
        {kCopyText, QT_TR_NOOP("Copy as &text"), Keys({ctrl | shift | Key::Key_C})},
        {kPasteText, QT_TR_NOOP("Paste te&xt"), Keys({ctrl | shift | Key::Key_V})},
        {kRevertToOriginal, QT_TR_NOOP("Revert to ZX81 character"), {}},
        {kRevertToSaved, QT_TR_NOOP("Revert to saved"), {}},
        {kExportAs, QT_TR_NOOP("Export as…"), {}},
        {kImportPicture, QT_TR_NOOP("Import picture…"), {}},
        {kPrevious, QT_TR_NOOP("&Previous character"), Keys({QKeyCombination(Key::Key_PageUp)})},
        {kNext, QT_TR_NOOP("&Next character"), Keys({QKeyCombination(Key::Key_PageDown)})},
        {kFirst, QT_TR_NOOP("&First character"), Keys({QKeyCombination(Key::Key_Home)})},
        {kLast, QT_TR_NOOP("&Last character"), Keys({QKeyCombination(Key::Key_End)})},
        {kCursorLeft, QT_TR_NOOP("Cursor &left"), Keys({QKeyCombination(Key::Key_Left)})},
        {kCursorRight, QT_TR_NOOP("Cursor &right"), Keys({QKeyCombination(Key::Key_Right)})},
        {kCursorUp, QT_TR_NOOP("Cursor &up"), Keys({QKeyCombination(Key::Key_Up)})},
        {kCursorDown, QT_TR_NOOP("Cursor &down"), Keys({QKeyCombination(Key::Key_Down)})},
        {kToggleCell, QT_TR_NOOP("&Toggle the cell"), Keys({QKeyCombination(Key::Key_Space)})},
    };
    for (const Entry& entry : entries) {
        // Each action is a child of this object, which is itself a child of window.
        auto* action = new QAction(tr(entry.text), this);
        action->setShortcuts(entry.keys);
        // A window shortcut fires only while this window is active.
        action->setShortcutContext(Qt::WindowShortcut);
        actions_[static_cast<std::size_t>(entry.id)] = action;
    }
    Action(kRevertToOriginal)->setStatusTip(tr("The character as in the ZX81's own set"));
    Action(kRevertToSaved)
        ->setStatusTip(tr("The character as when the map was last opened or saved"));

    // The starting state is set first, because the signal reports only later changes.
    Action(kPaste)->setEnabled(document.Can_Paste());
    connect(&document, &Document::pasteAvailableChanged, Action(kPaste), &QAction::setEnabled);

    // Actions made by the stack follow its undo and redo state on their own and are children of
    // this object.
    undo_ = document.Undo_Stack()->createUndoAction(this, tr("&Undo"));
    undo_->setShortcuts(Keys(QKeySequence::Undo));
    redo_ = document.Undo_Stack()->createRedoAction(this, tr("&Redo"));
    redo_->setShortcuts(Keys(QKeySequence::Redo, {ctrl | Key::Key_Y, ctrl | shift | Key::Key_Z}));
    // Undo and Redo get the same window context as the table's actions.
    for (QAction* action : {undo_, redo_})
        action->setShortcutContext(Qt::WindowShortcut);
    for (QAction* action : actions_)
        Show_All_Keys(action);
    for (QAction* action : {undo_, redo_})
        Show_All_Keys(action);

    // Adding the actions to the window lets their shortcuts work while the menu is closed.
    window->addActions({undo_, redo_});
    for (QAction* action : actions_)
        window->addAction(action);

    // The menu is a child of window, so it goes away with the window.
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
    // Roll and rotate sit in a submenu, rolls first, then rotations.
    QMenu* roll = menu_->addMenu(tr("Ro&ll and rotate"));
    roll->addActions({Action(kRollUp), Action(kRollDown), Action(kRollLeft), Action(kRollRight)});
    roll->addSeparator();
    roll->addActions({Action(kRotateClockwise), Action(kRotateAnticlockwise)});
    menu_->addSeparator();
    menu_->addActions({Action(kCopyText), Action(kPasteText)});
    menu_->addSeparator();
    menu_->addActions({Action(kRevertToOriginal), Action(kRevertToSaved)});
    menu_->addSeparator();
    QMenu* go = menu_->addMenu(tr("&Go to"));
    go->addActions({Action(kPrevious), Action(kNext), Action(kFirst), Action(kLast)});
    // The cell cursor actions and Toggle the cell share a submenu, as they work on one cell of the
    // grid.
    QMenu* cursor = menu_->addMenu(tr("C&ell cursor"));
    cursor->addActions({Action(kCursorLeft), Action(kCursorRight), Action(kCursorUp),
                        Action(kCursorDown), Action(kToggleCell)});
    Show_Tips(menu_);
}

} // namespace tavrin
