#pragma once

#include <QKeySequence>
#include <QList>

#include <initializer_list>

class QAction;

namespace tavrin {

// The keys of an action: the platform's own for standard, then those of also that it lacks.
QList<QKeySequence> Keys(QKeySequence::StandardKey standard,
                         std::initializer_list<QKeyCombination> also = {});
QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> combinations);

// A menu shows an action's first key only. When it has more (the platform's Ctrl+Insert beside
// Ctrl+C), they are all written after a tab in its text, which the menu shows in place of the
// first. Call again whenever something else rewrites the text.
void Show_All_Keys(QAction* action);

} // namespace tavrin
