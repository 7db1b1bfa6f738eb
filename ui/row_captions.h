#pragma once

#include "model/grid.h"

#include <QFrame>

#include <array>
#include <string>

class QLabel;

namespace tavrin {

// Frame1 with the row captions pokes(0)..pokes(7).
class RowCaptions : public QFrame {
public:
    explicit RowCaptions(QWidget* parent);

    // Sets only the captions whose text changed.
    void Show(const EditGrid& grid);
    QLabel* Label(int r) const { return labels_[static_cast<std::size_t>(r)]; }

private:
    std::array<QLabel*, kGridRows> labels_{};
    std::array<std::string, kGridRows> shown_;
};

} // namespace tavrin
