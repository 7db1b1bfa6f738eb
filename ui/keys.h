#pragma once

#include <QKeySequence>
#include <QList>

#include <initializer_list>

namespace tavrin {

// The keys of an action: the platform's own for standard, then those of also that it lacks.
QList<QKeySequence> Keys(QKeySequence::StandardKey standard,
                         std::initializer_list<QKeyCombination> also = {});
QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> combinations);

} // namespace tavrin
