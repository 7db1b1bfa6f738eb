#include "ui/grid_view.h"

#include "ui/colour.h"
#include "ui/document.h"
#include "ui/stroke_tracker.h"
#include "ui/twips.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tavrin {

PixelCell::PixelCell(int index, QWidget* parent) : QFrame(parent), colour_(kPaper) {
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

GridView::GridView(const Document& document, QWidget* parent)
    : QFrame(parent), document_(document) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // A click or Tab gives it the focus, so that the menu key knows where the user is.
    setFocusPolicy(Qt::StrongFocus);
    // Cells are placed from the inner corner, inside the border, as in any container.
    const int inset = frameWidth();
    for (int k = 0; k < kGridCells; ++k) {
        const int row = k / 8, col = k % 8;
        auto* cell = new PixelCell(k, this);
        cell->setGeometry(
            Twips_Rect(45 + 405 * col, 60 + 390 * row, 400, 400).translated(inset, inset));
        cells_[static_cast<std::size_t>(k)] = cell;
    }

    stroke_ = new StrokeTracker([this](QPointF p) { return Cell_At(p); }, [] { return 1.0; },
                                Qt::LeftButton, this);
    connect(stroke_, &StrokeTracker::started, this, &GridView::strokeStarted);
    connect(stroke_, &StrokeTracker::entered, this, &GridView::strokeEntered);
    connect(stroke_, &StrokeTracker::ended, this, &GridView::strokeEnded);

    Follow_Current_Char(document_, this, [this] { Refresh(); });
    Refresh();
}

GridView::~GridView() = default;

void GridView::Refresh() {
    Show_Char(grid_, document_.Map(), document_.Current_Char());
    for (int k = 0; k < kGridCells; ++k)
        cells_[static_cast<std::size_t>(k)]->Set_Colour(grid_.cells[static_cast<std::size_t>(k)]);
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

int GridView::Cell_At(QPointF p) const {
    const QPoint at = p.toPoint();
    // Rows overlap by a pixel; the lower cell is on top, as it was created later.
    for (int k = kGridCells - 1; k >= 0; --k)
        if (cells_[static_cast<std::size_t>(k)]->geometry().contains(at))
            return k;
    return -1;
}

// A cell's events come here (the cells let them through), in the grid's coordinates; the press
// that starts a stroke must be on a cell.
void GridView::mousePressEvent(QMouseEvent* e) {
    if (Cell_At(e->position()) < 0 || !stroke_->Press(e->button(), e->buttons(), e->position()))
        QFrame::mousePressEvent(e);
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
    stroke_->Move(e->position(), e->buttons());
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
    stroke_->Release(e->button(), e->position());
}

// From the keyboard the menu opens at the cell cursor, which starts at the top-left cell.
void GridView::contextMenuEvent(QContextMenuEvent* e) {
    if (e->reason() == QContextMenuEvent::Mouse)
        emit menuRequested(e->globalPos());
    else
        emit menuRequested(mapToGlobal(Cell(std::max(cursor_, 0))->geometry().center()));
}

} // namespace tavrin
