#pragma once

class QAction;
class QWidget;

namespace tavrin {

// The keys that open a window's context menu from the keyboard: the Menu key and Shift+F10. They
// send the widget with the focus (else fallback) the context menu event that the Menu key makes
// on X11, so that each view opens the menu where its keyboard user stands. On X11 that event
// comes first, and the key then finds the menu open and does nothing more.
QAction* Add_Menu_Keys(QWidget& window, QWidget& fallback);

} // namespace tavrin
