#pragma once

#include "model/zx81_screen.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace tavrin {

// The ZX81 screen's pixels as a Qt image, black ink on white paper: cell (0..767) of bits drawn
// into image, which is kScreenWidth x kScreenHeight in 32-bit RGB.
void Draw_Screen_Cell(const ScreenBits& bits, int cell, QImage& image);

// The screen's cursor over cell (in device pixels, s of them a ZX81 pixel): the cell in inverse
// video as the ZX81 shows it (solid; nothing in the blink's off phase), or only outlined in
// outline's colour, so that it never hides pixels being drawn.
enum class Cursor_Look { Solid, Hidden, Outlined };
void Draw_Screen_Cursor(QPainter& p, const QRect& cell, int s, Cursor_Look look,
                        const QColor& outline);

// image blown up pixel by pixel, each a zoom x zoom square, with no smoothing.
QImage Blown_Up(const QImage& image, int zoom);

} // namespace tavrin
