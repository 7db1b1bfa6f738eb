#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

// Where a window's messages go: a warning box by default; tests collect them instead.
using Message_Sink = std::function<void(const QString& text)>;

// A warning box over window, with the window's title.
Message_Sink Warning_Box(QWidget* window);

} // namespace tavrin
