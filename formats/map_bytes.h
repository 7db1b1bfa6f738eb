#pragma once

#include "model/charmap.h"

#include <cstdint>
#include <span>
#include <string>

namespace tavrin {

// Why map cannot be exported (every export reads bytes 0..511), or an empty text when it can.
inline std::string Short_Map_Fault(std::span<const std::uint8_t> map) {
    if (map.size() < kMapSize)
        return "the character map holds " + std::to_string(map.size()) + " bytes instead of " +
               std::to_string(kMapSize);
    return {};
}

} // namespace tavrin
