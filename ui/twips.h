#pragma once

#include <QRect>

namespace tavrin {

// The layout is drawn in twips; at 96 dpi 15 twips make one pixel. Every figure rounds to the
// nearest pixel, the same way, so neighbours keep their relative places.
constexpr int Px(int twips) {
    return (twips + 7) / 15;
}

constexpr QRect Twips_Rect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

} // namespace tavrin
