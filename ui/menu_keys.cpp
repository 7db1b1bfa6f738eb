/*
 * Adds a window-wide action for the Menu key and Shift+F10 that sends a keyboard context menu
 * event to the focused, visible widget, or else to the fallback, at that widget's centre.
 */
#include "ui/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QWidget>

namespace tavrin {

QAction* Add_Menu_Keys(QWidget& window, QWidget& fallback) {
    auto* action = new QAction(&window);
    action->setObjectName(QStringLiteral("MenuKeys"));
    action->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [&window, &fallback] {
        // A popup already open, such as the menu the key just opened, means the key does nothing
        // more.
        if (QApplication::activePopupWidget())
            return;
        QWidget* target = window.focusWidget();
        if (!target || !target->isVisible())
            target = &fallback;
        const QPoint centre = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, target->mapToGlobal(centre));
        QApplication::sendEvent(target, &event);
    });
    window.addAction(action);
    return action;
}

} // namespace tavrin
