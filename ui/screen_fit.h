#pragma once

#include <QRect>

class QWidget;

namespace tavrin {

// window moved, never resized, so that it lies inside area: a window larger than the area keeps
// its top or left edge on the area's.
QRect Fit_Inside(const QRect& window, const QRect& area);

// The available area (the screen without its panels) of the screen a top-level window stands on.
QRect Available_Area(const QWidget& window);

// Moves a top-level window, its frame included, inside the available area of the screen it
// stands on, so that a scaled-up layout (QT_SCALE_FACTOR=2 on a small screen) or a window that
// grew never puts part of it off the screen. A window that lies inside already stays where it is.
void Keep_On_Screen(QWidget& window);

} // namespace tavrin
