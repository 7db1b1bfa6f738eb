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

void Keep_On_Screen(QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    window.setGeometry(Fit_Inside(window.geometry(), screen->availableGeometry()));
}

} // namespace tavrin
