#pragma once

#include "model/grid.h"

#include <QFrame>

#include <array>
#include <cstdint>

namespace tavrin {

// One cell of the editing grid: a bordered square in the cell's colour.
class PixelCell : public QFrame {
    Q_OBJECT
public:
    PixelCell(int index, QWidget* parent);

    std::uint32_t Colour() const { return colour_; }
    void Set_Colour(std::uint32_t colour);
    void Set_Cursor(bool on);
    bool Has_Cursor() const { return cursor_; }

signals:
    // A left press on this cell, the pointer moving with the button held (in the grid's
    // coordinates, wherever it is), and the release that ends it.
    void pressed(int index);
    void dragged(QPoint grid_position);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int index_;
    std::uint32_t colour_;
    bool pressed_ = false;
    bool cursor_ = false;
};

// Picture1: the 8 x 8 cells Pixel(0)..Pixel(63) of the character being edited. A press on a cell
// starts a stroke, every cell the pointer then passes over joins it, the release ends it.
class GridView : public QFrame {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent);

    // Recolours only the cells whose colour differs from what they show.
    void Show(const EditGrid& grid);
    PixelCell* Cell(int k) const { return cells_[static_cast<std::size_t>(k)]; }

    // The keyboard's cell cursor; -1 hides it. Hidden until the keyboard first moves it.
    void Set_Cursor(int k);
    int Cursor() const { return cursor_; }

    // The cell under p (grid coordinates), or -1.
    int Cell_At(QPoint p) const;

signals:
    void strokeStarted(int index);
    void strokeEntered(int index);
    void strokeEnded();
    void menuRequested(QPoint global_position);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Drag_To(QPoint p);

    std::array<PixelCell*, kGridCells> cells_{};
    int cursor_ = -1;
    int last_cell_ = -1; // the cell of the stroke the pointer was last over
    QPoint last_point_;
};

} // namespace tavrin
