#include "ui/screen_image.h"

namespace tavrin {

void Draw_Screen_Cell(const ScreenBits& bits, int cell, QImage& image) {
    constexpr QRgb kInkRgb = 0xFF000000;
    constexpr QRgb kPaperRgb = 0xFFFFFFFF;
    const int col = cell % kScreenColumns;
    const int top = 8 * (cell / kScreenColumns);
    // One detach check for the cell, not one a line: a stroke redraws thousands of cells.
    uchar* const first = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t byte = bits[static_cast<std::size_t>((top + y) * kScreenStride + col)];
        auto* line = reinterpret_cast<QRgb*>(first + (top + y) * stride) + 8 * col;
        for (int x = 0; x < 8; ++x)
            line[x] = (byte & (0x80 >> x)) ? kInkRgb : kPaperRgb;
    }
}

QImage Blown_Up(const QImage& image, int zoom) {
    QImage picture(image.width() * zoom, image.height() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y / zoom));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            to[x] = from[x / zoom];
    }
    return picture;
}

} // namespace tavrin
