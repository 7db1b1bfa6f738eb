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

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int index_;
    std::uint32_t colour_;
    bool pressed_ = false;
};

// Picture1: the 8 x 8 cells Pixel(0)..Pixel(63) of the character being edited.
class GridView : public QFrame {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent);

    // Recolours only the cells whose colour differs from what they show.
    void Show(const EditGrid& grid);
    PixelCell* Cell(int k) const { return cells_[static_cast<std::size_t>(k)]; }

signals:
    void cellClicked(int index);

private:
    std::array<PixelCell*, kGridCells> cells_{};
};

} // namespace tavrin
