#include "ui/keys.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace tavrin {

QList<QKeySequence> Keys(QKeySequence::StandardKey standard,
                         std::initializer_list<QKeyCombination> also) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (QKeyCombination combination : also)
        if (!keys.contains(QKeySequence(combination)))
            keys << QKeySequence(combination);
    return keys;
}

QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> combinations) {
    QList<QKeySequence> keys;
    for (QKeyCombination combination : combinations)
        keys << QKeySequence(combination);
    return keys;
}

void Show_All_Keys(QAction* action) {
    const QList<QKeySequence> keys = action->shortcuts();
    if (keys.size() < 2)
        return;
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText);
    action->setToolTip(names.join(QStringLiteral(", ")));
}

void Show_Tips(QMenu* menu) {
    menu->setToolTipsVisible(true);
    for (QMenu* submenu : menu->findChildren<QMenu*>())
        submenu->setToolTipsVisible(true);
}

} // namespace tavrin
