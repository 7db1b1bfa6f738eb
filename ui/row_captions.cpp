#include "ui/row_captions.h"

#include "ui/document.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>

namespace tavrin {

RowCaptions::RowCaptions(const Document& document, QWidget* parent)
    : QFrame(parent), document_(document) {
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
    Follow_Current_Char(document_, this, [this] { Refresh(); });
    Refresh();
}

void RowCaptions::Refresh() {
    const CharRows rows = document_.Char(document_.Current_Char());
    for (std::size_t r = 0; r < labels_.size(); ++r) {
        if (drawn_ && rows[r] == shown_[r])
            continue;
        labels_[r]->setText(QString::fromStdString(Row_Caption(static_cast<int>(r), rows[r])));
    }
    shown_ = rows;
    drawn_ = true;
}

} // namespace tavrin
