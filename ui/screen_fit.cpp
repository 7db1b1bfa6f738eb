#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavrin {

namespace {

// The start of a span of length size inside [low, low + room): moved in, the low edge first.
int Fit_Span(int start, int size, int low, int room) {
    return std::max(low, std::min(start, low + room - size));
}

} // namespace

QRect Fit_Inside(const QRect& window, const QRect& area) {
    QRect fitted = window;
    fitted.moveTo(Fit_Span(window.x(), window.width(), area.x(), area.width()),
                  Fit_Span(window.y(), window.height(), area.y(), area.height()));
    return fitted;
}

QRect Available_Area(const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

void Keep_On_Screen(QWidget& window) {
    const QRect area = Available_Area(window);
    if (area.isEmpty())
        return;
    // Before it is shown the frame is not known yet: the window itself goes inside, where
    // setGeometry puts it. Once shown, its position is its frame's.
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.setGeometry(Fit_Inside(window.geometry(), area));
        return;
    }
    const QRect frame = window.frameGeometry();
    const QRect fitted = Fit_Inside(frame, area);
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

} // namespace tavrin
