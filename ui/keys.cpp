#include "ui/keys.h"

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

} // namespace tavrin
