#pragma once

#include "model/grid.h"

#include <cstdint>
#include <span>

namespace tavrin {

// Each rewrites the 8 bytes of character c (0..63) of map in place and nothing else; a c outside
// the map throws std::out_of_range.
void Paste_Char(std::span<std::uint8_t> map, int c, const CopyBuffer& copy_buf);
void Clear_Char(std::span<std::uint8_t> map, int c);
void Invert_Char(std::span<std::uint8_t> map, int c);
void Mirror_Char(std::span<std::uint8_t> map, int c); // left to right
void Flip_Char(std::span<std::uint8_t> map, int c);   // top to bottom

} // namespace tavrin
