#pragma once

#include "ui/image_list.h"

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

namespace tavrin {

// Renders one of the SVG pictures under :/icons/ at the given size; a null image if it is
// missing or unreadable.
QImage Render_Icon(const QString& name, QSize size);

// ImageList1: the 16 x 16 toolbar pictures keyed "NEW", "REM", "TXT", "SV", "INV", "SH",
// "DEL", "COPY", "PASTE", "OPEN", "SAVE", then two without a key.
ImageList Make_ImageList1();

// A command bar button's picture: key's 16 x 16 picture from list (ImageList1), and for a scaled
// screen the same drawn again from its SVG at the device's size, which Qt would otherwise blow up
// from the 16 x 16 pixels into a blur.
QIcon Toolbar_Icon(const ImageList& list, const QString& key, qreal device_pixel_ratio);

// The 32 x 32 picture of the window.
QIcon Window_Icon();

} // namespace tavrin
