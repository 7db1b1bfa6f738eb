#pragma once

#include "model/pixel_line.h"

#include <QCoreApplication>

namespace tavrin {

class Document;

// Drawing on the ZX81 screen pixel by pixel, through the characters the cells show: a press
// toggles the pixel as it is seen, and the stroke then paints every pixel on the line to each
// point the pointer reaches with the colour that first pixel took. An inverse cell shows the
// map's bits the other way round, so its ink is a 0 in the map. The whole stroke, across however
// many characters, is one undoable step of the document.
class ScreenPixelPen {
    Q_DECLARE_TR_FUNCTIONS(ScreenPixelPen)
public:
    explicit ScreenPixelPen(Document& document) : document_(document) {}

    bool Active() const { return stroke_ != 0; }

    // codes: what the screen shows now.
    void Press(const ScreenCodes& codes, ScreenPixel p);
    void Drag_To(const ScreenCodes& codes, ScreenPixel p); // nothing outside a stroke
    void End() { stroke_ = 0; }

private:
    void Paint(const ScreenCodes& codes, const std::vector<ScreenPixel>& pixels);

    Document& document_;
    int stroke_ = 0;
    bool ink_ = true;
    ScreenPixel last_;
};

} // namespace tavrin
