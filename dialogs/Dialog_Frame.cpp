#include "dialogs/Dialog_Frame.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavrin {

Dialog_Frame::Dialog_Frame(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Form1"));
    // 8925 x 5040 twips at 15 twips a pixel, centred on the screen.
    resize(595, 336);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

} // namespace tavrin
