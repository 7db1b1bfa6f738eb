#pragma once

#include <QFont>

namespace tavrin {

// "Courier" 9.75 pt, or the nearest fixed-pitch font where it is missing.
QFont Courier_Font();
// "Tahoma" 9.75 pt bold, or a sans-serif font of the same size.
QFont Tahoma_Bold_Font();

} // namespace tavrin
