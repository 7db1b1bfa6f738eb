/*
 * Draws the document's current character into a 16x16 image, each bit a 2x2 block, and paints that
 * image as it is. It redraws whenever the current character changes, but does nothing when the
 * eight bytes match those last drawn.
 */
#include "ui/preview.h"

#include "ui/colour.h"
#include "ui/document.h"

#include <QPainter>
#include <QPalette>

namespace tavrin {

Preview::Preview(const Document& document, QWidget* parent)
    : QWidget(parent), document_(document), image_(16, 16, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("App"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(palette().color(QPalette::Base));
    Follow_Current_Char(document_, this, [this] { Refresh(); });
    Refresh();
}

void Preview::Refresh() {
    const CharRows rows = document_.Char(document_.Current_Char());
    if (drawn_ && rows == shown_)
        return;
    const QRgb ink = To_QColor(kInk).rgb(), paper = To_QColor(kPaper).rgb();
    for (int y = 0; y < 16; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        // Image row y shows byte y/2, and column x shows bit x/2 counted from the top bit: x = 5
        // tests 0x80 >> 2 = 0x20.
        const std::uint8_t row = rows[static_cast<std::size_t>(y / 2)];
        for (int x = 0; x < 16; ++x)
            line[x] = (row & (0x80 >> (x / 2))) ? ink : paper;
    }
    shown_ = rows;
    drawn_ = true;
    update();
}

void Preview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

} // namespace tavrin
