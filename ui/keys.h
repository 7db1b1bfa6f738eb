#pragma once

#include <QKeySequence>
#include <QList>

#include <initializer_list>

class QAction;
class QMenu;

namespace tavrin {

// The keys of an action: the platform's own for standard, then those of also that it lacks.
QList<QKeySequence> Keys(QKeySequence::StandardKey standard,
                         std::initializer_list<QKeyCombination> also = {});
QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> combinations);

// A menu shows an action's first key only. An action with more (the platform's Ctrl+Insert beside
// Ctrl+C) lists them all in its tooltip, which a menu shows once given to Show_Tips. Written in
// the menu's column of keys they would make the whole menu wider by twice the longest list.
void Show_All_Keys(QAction* action);

// Shows the tooltips of menu's entries and of its submenus' entries.
void Show_Tips(QMenu* menu);

} // namespace tavrin
