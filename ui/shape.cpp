#include "ui/shape.h"

#include <QPaintEvent>
#include <QPainter>

namespace tavrin {

Shape::Shape(QColor fill, std::optional<QColor> outline, QWidget* parent)
    : QWidget(parent), fill_(fill), outline_(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only what was exposed: a thumbnail redrawn above repaints a button's worth of grey, and the
// outline only near the edges, where at a fractional scale it reaches a pixel further in.
void Shape::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), fill_);
    if (outline_ && !rect().adjusted(2, 2, -2, -2).contains(e->rect())) {
        p.setPen(*outline_);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace tavrin
