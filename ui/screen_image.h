#pragma once

#include "model/zx81_screen.h"

#include <QImage>

namespace tavrin {

// The ZX81 screen's pixels as a Qt image, black ink on white paper: cell (0..767) of bits drawn
// into image, which is kScreenWidth x kScreenHeight in 32-bit RGB.
void Draw_Screen_Cell(const ScreenBits& bits, int cell, QImage& image);

// image blown up pixel by pixel, each a zoom x zoom square, with no smoothing.
QImage Blown_Up(const QImage& image, int zoom);

} // namespace tavrin
