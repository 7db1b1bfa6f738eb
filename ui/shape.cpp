#include "ui/shape.h"

#include <QPainter>

namespace tavrin {

Shape::Shape(QColor fill, std::optional<QColor> outline, QWidget* parent)
    : QWidget(parent), fill_(fill), outline_(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (outline_) {
        p.setPen(*outline_);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace tavrin
