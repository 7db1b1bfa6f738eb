#pragma once

#include <QRect>

class QWidget;

namespace tavrin {

// window moved, never resized, so that it lies inside area: a window larger than the area keeps
// its top or left edge on the area's.
QRect Fit_Inside(const QRect& window, const QRect& area);

// Moves a top-level window inside the available area of the screen it stands on, so that a
// scaled-up layout (QT_SCALE_FACTOR=2 on a small screen) never puts part of it off the screen.
void Keep_On_Screen(QWidget& window);

} // namespace tavrin
