#pragma once

#include "model/grid.h"

#include <QFrame>

#include <array>
#include <cstdint>

namespace tavrin {

class Document;
class StrokeTracker;

// One cell of the editing grid: a bordered square in the cell's colour. Its pointer events go on
// to the grid, which tracks strokes across cells.
class PixelCell : public QFrame {
    Q_OBJECT
public:
    PixelCell(int index, QWidget* parent);

    std::uint32_t Colour() const { return colour_; }
    void Set_Colour(std::uint32_t colour);
    void Set_Cursor(bool on);
    bool Has_Cursor() const { return cursor_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::uint32_t colour_;
    bool cursor_ = false;
};

// Picture1: the 8 x 8 cells Pixel(0)..Pixel(63) showing the document's current character. It
// follows the document by itself; a left press on a cell starts a stroke, every cell the pointer
// then passes over joins it, the release ends it.
class GridView : public QFrame {
    Q_OBJECT
public:
    GridView(const Document& document, QWidget* parent);
    ~GridView() override;

    // The editing grid, the cells' colours and the row captions of the current character, and
    // the cells brought in line with it: only those whose colour differs are repainted.
    void Refresh();
    const EditGrid& Grid() const { return grid_; }
    PixelCell* Cell(int k) const { return cells_[static_cast<std::size_t>(k)]; }

    // The keyboard's cell cursor; -1 hides it.
    void Set_Cursor(int k);
    int Cursor() const { return cursor_; }

    // The cell under p (grid coordinates), or -1.
    int Cell_At(QPointF p) const;

signals:
    void strokeStarted(int index);
    void strokeEntered(int index);
    void strokeEnded();
    // A right click, or the menu key (at the cell cursor).
    void menuRequested(QPoint global_position);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    const Document& document_;
    EditGrid grid_;
    std::array<PixelCell*, kGridCells> cells_{};
    StrokeTracker* stroke_;
    int cursor_ = -1;
};

} // namespace tavrin
