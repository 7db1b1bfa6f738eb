#include "ui/screen_pixel_pen.h"

#include "ui/document.h"

#include <algorithm>

namespace tavrin {

void ScreenPixelPen::Press(const ScreenCodes& codes, ScreenPixel p) {
    ink_ = !Shown_Ink(document_.Map(), codes, p);
    stroke_ = document_.New_Stroke();
    last_ = p;
    Paint(codes, {p});
}

void ScreenPixelPen::Drag_To(const ScreenCodes& codes, ScreenPixel p) {
    if (!Active() || p == last_)
        return;
    Paint(codes, Pixel_Line(last_, p));
    last_ = p;
}

// The pixels painted on a copy of the map, then each character they touched set as a step of
// the stroke, in the order they were reached.
void ScreenPixelPen::Paint(const ScreenCodes& codes, const std::vector<ScreenPixel>& pixels) {
    Bytes map = document_.Map();
    std::vector<int> touched;
    for (ScreenPixel p : pixels) {
        Paint_Pixel(map, codes, p, ink_);
        const int c = Map_Bit_Of(codes, p).c;
        if (std::ranges::find(touched, c) == touched.end())
            touched.push_back(c);
    }
    for (int c : touched)
        document_.Set_Char(c, Char_Rows(map, c), tr("Draw pixels"), stroke_);
}

} // namespace tavrin
