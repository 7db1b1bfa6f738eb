#include "ui/grid_view.h"

#include "ui/colour.h"
#include "ui/twips.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

void PixelCell::Set_Cursor(bool on) {
    if (on == cursor_)
        return;
    cursor_ = on;
    update(contentsRect());
}

void PixelCell::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(contentsRect(), To_QColor(colour_));
    if (cursor_) {
        // Seen on ink and on paper alike.
        const QRect mark = contentsRect().adjusted(2, 2, -3, -3);
        p.setPen(QPen(Qt::red, 2));
        p.drawRect(mark);
    }
    // A change of colour repaints the inside only; the border is drawn when it is exposed.
    if (!contentsRect().contains(e->rect()))
        drawFrame(&p);
}

void PixelCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || pressed_)
        return;
    pressed_ = true;
    emit pressed(index_);
}

// The press grabs the pointer, so this cell hears every move until the release.
void PixelCell::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_)
        emit dragged(mapToParent(e->position().toPoint()));
}

void PixelCell::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    emit dragged(mapToParent(e->position().toPoint()));
    pressed_ = false;
    emit released();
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
        connect(cell, &PixelCell::pressed, this, [this, cell](int index) {
            last_cell_ = index;
            last_point_ = cell->geometry().center();
            emit strokeStarted(index);
        });
        connect(cell, &PixelCell::dragged, this, &GridView::Drag_To);
        connect(cell, &PixelCell::released, this, [this] {
            last_cell_ = -1;
            emit strokeEnded();
        });
        cells_[static_cast<std::size_t>(k)] = cell;
    }
}

void GridView::Show(const EditGrid& grid) {
    for (int k = 0; k < kGridCells; ++k)
        cells_[static_cast<std::size_t>(k)]->Set_Colour(grid.cells[static_cast<std::size_t>(k)]);
}

void GridView::Set_Cursor(int k) {
    if (k < -1 || k >= kGridCells)
        k = -1;
    if (cursor_ >= 0)
        cells_[static_cast<std::size_t>(cursor_)]->Set_Cursor(false);
    cursor_ = k;
    if (cursor_ >= 0)
        cells_[static_cast<std::size_t>(cursor_)]->Set_Cursor(true);
}

int GridView::Cell_At(QPoint p) const {
    // Rows overlap by a pixel; the lower cell is on top, as it was created later.
    for (int k = kGridCells - 1; k >= 0; --k)
        if (cells_[static_cast<std::size_t>(k)]->geometry().contains(p))
            return k;
    return -1;
}

// Pointer events come far apart when the pointer moves fast: every cell on the line from the
// last position to this one joins the stroke, so none is skipped.
void GridView::Drag_To(QPoint p) {
    if (last_cell_ < 0)
        return;
    const QPoint from = last_point_;
    const int steps = std::max(1, static_cast<int>(std::ceil(QLineF(from, p).length())));
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (QPointF(p - from) * i) / steps;
        const int k = Cell_At(at.toPoint());
        if (k >= 0 && k != last_cell_) {
            last_cell_ = k;
            emit strokeEntered(k);
        }
    }
    last_point_ = p;
}

void GridView::contextMenuEvent(QContextMenuEvent* e) {
    emit menuRequested(e->globalPos());
}

} // namespace tavrin
