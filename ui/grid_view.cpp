#include "ui/grid_view.h"

#include "ui/colour.h"
#include "ui/twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tavrin {

PixelCell::PixelCell(int index, QWidget* parent) : QFrame(parent), index_(index), colour_(kPaper) {
    setObjectName(QStringLiteral("Pixel(%1)").arg(index));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PixelCell::Set_Colour(std::uint32_t colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update(contentsRect());
}

void PixelCell::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(contentsRect(), To_QColor(colour_));
    // A change of colour repaints the inside only; the border is drawn when it is exposed.
    if (!contentsRect().contains(e->rect()))
        drawFrame(&p);
}

void PixelCell::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
}

// A click is a left press and release over the same cell.
void PixelCell::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked(index_);
}

GridView::GridView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Cells are placed from the inner corner, inside the border, as in any container.
    const int inset = frameWidth();
    for (int k = 0; k < kGridCells; ++k) {
        const int row = k / 8, col = k % 8;
        auto* cell = new PixelCell(k, this);
        cell->setGeometry(
            Twips_Rect(45 + 405 * col, 60 + 390 * row, 400, 400).translated(inset, inset));
        connect(cell, &PixelCell::clicked, this, &GridView::cellClicked);
        cells_[static_cast<std::size_t>(k)] = cell;
    }
}

void GridView::Show(const EditGrid& grid) {
    for (int k = 0; k < kGridCells; ++k)
        cells_[static_cast<std::size_t>(k)]->Set_Colour(grid.cells[static_cast<std::size_t>(k)]);
}

} // namespace tavrin
