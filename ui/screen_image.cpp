/*
 * Draws the ZX81 screen with Qt. Draw_Screen_Cell writes one 8x8 cell of bits straight into the
 * memory of a 32-bit image, Draw_Screen_Cursor paints the cursor over a cell already scaled to
 * device pixels, and Blown_Up enlarges an image by whole pixels.
 */
#include "ui/screen_image.h"

#include <QPainter>

#include <algorithm>

namespace tavrin {

void Draw_Screen_Cell(const ScreenBits& bits, int cell, QImage& image) {
    constexpr QRgb kInkRgb = 0xFF000000;
    constexpr QRgb kPaperRgb = 0xFFFFFFFF;
    const int col = cell % kScreenColumns;
    // Each character row is 8 pixel lines high, so top is the cell's row times 8.
    const int top = 8 * (cell / kScreenColumns);
    // One detach check for the cell, not one a line: a stroke redraws thousands of cells.
    uchar* const first = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < 8; ++y) {
        // bits holds one byte per cell column for each pixel line, kScreenStride bytes to a line;
        // bit 7 is the leftmost pixel.
        const std::uint8_t byte = bits[static_cast<std::size_t>((top + y) * kScreenStride + col)];
        // Each cell is 8 pixels wide, so its part of the line starts 8 * col pixels in.
        auto* line = reinterpret_cast<QRgb*>(first + (top + y) * stride) + 8 * col;
        for (int x = 0; x < 8; ++x)
            line[x] = (byte & (0x80 >> x)) ? kInkRgb : kPaperRgb;
    }
}

void Draw_Screen_Cursor(QPainter& p, const QRect& cell, int s, Cursor_Look look,
                        const QColor& outline) {
    if (look == Cursor_Look::Solid) {
        // XOR with white swaps ink and paper over the cell; the mode is reset afterwards so later
        // drawing is normal.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(cell, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (look == Cursor_Look::Outlined) {
        const int line = std::max(1, s / 2);
        p.setPen(QPen(outline, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The rectangle is inset by half the pen width so the whole line falls inside the cell,
        // e.g. s = 4 gives a 2-pixel line inset by 1.
        p.drawRect(QRectF(cell).adjusted(line / 2.0, line / 2.0, -line / 2.0, -line / 2.0));
    }
}

QImage Blown_Up(const QImage& image, int zoom) {
    QImage picture(image.width() * zoom, image.height() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // Integer division picks the source pixel, e.g. with zoom 3 target rows 0..2 all read
        // source row 0.
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / zoom));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            to[x] = from[x / zoom];
    }
    return picture;
}

} // namespace tavrin
