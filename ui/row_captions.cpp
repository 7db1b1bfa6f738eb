#include "ui/row_captions.h"

#include "ui/document.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

namespace tavrin {

namespace {

// One caption: a label that draws its single line of text straight at the baseline where a label
// puts it, without laying the text out again at every paint (the costliest part of a cell
// click). Its background is its own, the window's: a new caption repaints the label alone, not
// the frame and the window beneath it.
class Caption : public QLabel {
public:
    explicit Caption(QWidget* parent) : QLabel(parent) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF area = contentsRect();
        const QFontMetricsF metrics(font());
        const qreal top = area.y() + (area.height() - metrics.ascent() - metrics.descent()) / 2;
        p.setPen(palette().color(foregroundRole()));
        p.drawText(QPointF(area.x(), top + metrics.ascent()), text());
    }
};

} // namespace

RowCaptions::RowCaptions(const Document& document, QWidget* parent)
    : QFrame(parent), document_(document) {
    setObjectName(QStringLiteral("Frame1"));
    // An etched box: a frame without a caption needs no title font of its own.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    const QFont font = Courier_Font();
    for (int r = 0; r < kGridRows; ++r) {
        auto* label = new Caption(this);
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
