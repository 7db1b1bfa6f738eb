#pragma once

#include "model/grid.h"

#include <QFrame>

#include <array>

class QLabel;

namespace tavrin {

class Document;

// Frame1 with the row captions pokes(0)..pokes(7) of the document's current character; they
// follow the document by themselves.
class RowCaptions : public QFrame {
public:
    RowCaptions(const Document& document, QWidget* parent);

    // Sets only the captions whose row byte changed.
    void Refresh();
    QLabel* Label(int r) const { return labels_[static_cast<std::size_t>(r)]; }

private:
    const Document& document_;
    std::array<QLabel*, kGridRows> labels_{};
    CharRows shown_{};
    bool drawn_ = false;
};

} // namespace tavrin
