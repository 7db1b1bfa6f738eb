#include "ui/preview.h"

#include "ui/colour.h"

#include <QPainter>
#include <QPalette>

namespace tavrin {

Preview::Preview(QWidget* parent) : QWidget(parent), image_(16, 16, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("App"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(palette().color(QPalette::Base));
}

void Preview::Show(const EditGrid& grid) {
    if (drawn_ && grid.cells == shown_)
        return;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const std::uint32_t colour = grid.cells[static_cast<std::size_t>(8 * row + col)];
            const QRgb rgb = To_QColor(colour).rgb();
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    image_.setPixel(2 * col + dx, 2 * row + dy, rgb);
        }
    shown_ = grid.cells;
    drawn_ = true;
    update();
}

void Preview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

} // namespace tavrin
