/*
 * Paints the character picker from its own copy of the map: kZX81Codes glyphs, kPerRow to a row,
 * each with a one-pixel gap, and with the chosen codes framed in the mark colour. The picture is
 * rendered once into a device-pixel image kept in rendered_. That image is dropped whenever the
 * map, the marks or the screen change, and it is drawn without scaling. Tooltips map the pointer
 * back to a code through the same glyph rectangles.
 */
#include "ui/charset_view.h"

#include "model/charmap.h"
#include "model/grid.h"
#include "model/zx81_charset.h"
#include "ui/colour.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

// Rows of glyphs in the picker.
constexpr int kRows = kZX81Codes / CharSetView::kPerRow;
constexpr int kPitch = 9; // ZX81 pixels from one glyph to the next: a pixel's gap between them
constexpr QRgb kBackground = 0xFFC0C0C0; // the grey behind the editor's picker
constexpr QRgb kMark = 0xFFE00000;

} // namespace

CharSetView::CharSetView(QWidget* parent) : QWidget(parent), map_(kMapSize, 0) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CharSetView::Set_Map(std::span<const std::uint8_t> map) {
    Bytes shown(kMapSize, 0);
    // At most kMapSize bytes are copied, and a shorter map is padded with zeros. An unchanged
    // result leaves both the cache and the widget alone.
    std::copy_n(map.begin(), std::min(map.size(), shown.size()), shown.begin());
    if (shown == map_)
        return;
    map_ = std::move(shown);
    rendered_ = {};
    update();
}

void CharSetView::Set_Marked(std::vector<int> codes) {
    if (codes == marked_)
        return;
    marked_ = std::move(codes);
    rendered_ = {};
    update();
}

int CharSetView::Device_Scale() const {
    // Whole device pixels per ZX81 pixel, never less than 1. For example, a zoom times ratio of
    // 2.5 rounds to 3.
    return std::max(1, qRound(kZoom * devicePixelRatioF()));
}

QRect CharSetView::Device_Glyph_Rect(int code) const {
    const int s = Device_Scale();
    // The grid starts one ZX81 pixel in, and each glyph is 9 pixels on. With s = 2, column 3
    // starts at x = 2 * (1 + 27) = 56.
    return QRect(s * (1 + kPitch * (code % kPerRow)), s * (1 + kPitch * (code / kPerRow)), 8 * s,
                 8 * s);
}

int CharSetView::Code_At(QPoint p) const {
    // Widget coordinates are turned into device pixels so that they can be compared with the
    // device-pixel glyph rectangles.
    const QPoint device = (QPointF(p) * devicePixelRatioF()).toPoint();
    // A point in a gap or margin matches no glyph and gives -1.
    for (int code = 0; code < kZX81Codes; ++code)
        if (Device_Glyph_Rect(code).contains(device))
            return code;
    return -1;
}

QSize CharSetView::sizeHint() const {
    // The image's size in logical pixels, rounded up so that no device pixel of it is cut off.
    const qreal per_pixel = Device_Scale() / devicePixelRatioF();
    return QSize(static_cast<int>(std::ceil((1 + kPitch * kPerRow) * per_pixel)),
                 static_cast<int>(std::ceil((1 + kPitch * kRows) * per_pixel)));
}

QImage CharSetView::Render() const {
    const int s = Device_Scale();
    QImage image((1 + kPitch * kPerRow) * s, (1 + kPitch * kRows) * s, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    for (const int code : marked_)
        if (code >= 0 && code < kZX81Codes)
            p.fillRect(Device_Glyph_Rect(code).adjusted(-s, -s, s, s), QColor::fromRgb(kMark));
    p.end();
    const QRgb ink = To_QColor(kInk).rgb(), paper = To_QColor(kPaper).rgb();
    for (int code = 0; code < kZX81Codes; ++code) {
        const QRect glyph = Device_Glyph_Rect(code);
        for (int y = 0; y < glyph.height(); ++y) {
            // y / s turns a device row into one of the glyph's 8 rows. Below, x / s picks its bit,
            // leftmost first.
            const std::uint8_t row = map_[static_cast<std::size_t>(kBytesPerChar * code + y / s)];
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(glyph.top() + y)) + glyph.left();
            for (int x = 0; x < glyph.width(); ++x)
                line[x] = (row & (0x80 >> (x / s))) ? ink : paper;
        }
    }
    return image;
}

void CharSetView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(kBackground));
    // The image is rendered again when it was dropped, or when the scale no longer matches its
    // width.
    if (rendered_.isNull() || rendered_.width() != (1 + kPitch * kPerRow) * Device_Scale())
        rendered_ = Render();
    // Drawn in device pixels, so that no pixel is scaled again.
    const qreal dpr = devicePixelRatioF();
    // Undoing the device pixel ratio maps each image pixel onto one device pixel.
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.drawImage(0, 0, rendered_);
}

bool CharSetView::event(QEvent* e) {
    // A new screen may bring a new pixel ratio, so the cached image and the size hint are both
    // renewed.
    if (e->type() == QEvent::ScreenChangeInternal) {
        rendered_ = {};
        updateGeometry();
        update();
    } else if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int code = Code_At(help->pos());
        if (code < 0) {
            QToolTip::hideText();
        } else {
            const std::string_view name = ZX81_Char_Name(code);
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1 %2").arg(code).arg(QString::fromUtf8(
                                   name.data(), static_cast<qsizetype>(name.size()))),
                               this);
        }
        // The tooltip is handled here in full, whether it is shown or hidden.
        return true;
    }
    return QWidget::event(e);
}

} // namespace tavrin
