#pragma once

#include <QColor>

#include <cstdint>

namespace tavrin {

// A cell colour 0x00BBGGRR as Qt draws it.
inline QColor To_QColor(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace tavrin
