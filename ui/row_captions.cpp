#include "ui/row_captions.h"

#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>

namespace tavrin {

RowCaptions::RowCaptions(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame1"));
    // An etched box: a frame without a caption needs no title font of its own.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    const QFont font = Courier_Font();
    for (int r = 0; r < kGridRows; ++r) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("pokes(%1)").arg(r));
        label->setFont(font);
        label->setGeometry(Twips_Rect(90, 150 + 180 * r, 1755, 180));
        labels_[static_cast<std::size_t>(r)] = label;
    }
}

void RowCaptions::Show(const EditGrid& grid) {
    for (std::size_t r = 0; r < labels_.size(); ++r) {
        if (grid.captions[r] == shown_[r])
            continue;
        shown_[r] = grid.captions[r];
        labels_[r]->setText(QString::fromStdString(shown_[r]));
    }
}

} // namespace tavrin
