/*
 * Builds the key lists of actions and writes all of an action's keys into its menu text.
 */
#include "ui/keys.h"

#include <QAction>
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
    QString text = action->text();
    // Any tab and keys from an earlier call are cut off first, so calling again rewrites the keys
    // instead of adding them twice.
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
        text.truncate(tab);
    const QList<QKeySequence> keys = action->shortcuts();
    // With a single key the text gets no tab part, and the menu shows that key itself.
    if (keys.size() > 1) {
        QStringList names;
        for (const QKeySequence& key : keys)
            names << key.toString(QKeySequence::NativeText);
        text += QLatin1Char('\t') + names.join(QStringLiteral(", "));
    }
    if (text != action->text())
        action->setText(text);
}

} // namespace tavrin
