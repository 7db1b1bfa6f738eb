#pragma once

#include "model/grid.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

namespace tavrin {

// App: the grid at twice its size, 16 x 16 pixels; it keeps its picture between updates.
class Preview : public QWidget {
public:
    explicit Preview(QWidget* parent);

    // Draws each cell as a 2 x 2 block; repaints only when the picture changed.
    void Show(const EditGrid& grid);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    std::array<std::uint32_t, kGridCells> shown_{};
    bool drawn_ = false;
};

} // namespace tavrin
