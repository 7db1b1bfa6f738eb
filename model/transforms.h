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

// Moves every pixel one place, what leaves one edge coming back at the opposite one.
enum class Roll { Up, Down, Left, Right };
void Roll_Char(std::span<std::uint8_t> map, int c, Roll direction);

// A quarter turn: the top row becomes the right column (clockwise) or the left one.
void Rotate_Char(std::span<std::uint8_t> map, int c, bool clockwise);

} // namespace tavrin
