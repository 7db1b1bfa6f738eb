#pragma once

#include "model/charmap.h"
#include "model/fileio.h"
#include "model/status.h"
#include "model/zx81_screen.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tavrin {

// The set as a picture: 16 x 4 characters of 8 x 8 pixels, character c at column c % 16 and row
// c / 16, black ink on white. At scale N each pixel is an N x N block: 128N x 32N pixels.
inline constexpr int kPictureWidth = 128;
inline constexpr int kPictureHeight = 32;
inline constexpr int kMinPngScale = 1;
inline constexpr int kMaxPngScale = 16;
inline constexpr int kDefaultPngScale = 4;
// Reading takes larger pictures than it writes, up to this scale; larger ones are refused before
// any pixel is decoded.
inline constexpr int kMaxReadScale = 64;

// Starts with the 8-byte PNG signature.
bool Is_Png(std::span<const std::uint8_t> bytes);

// The picture of map bytes 0..511 at scale 1..16 as a 1-bit greyscale PNG (0 = ink). Fails,
// leaving out as it was, for a scale outside 1..16 or a map shorter than 512 bytes.
Status Png_Bytes(std::span<const std::uint8_t> map, int scale, Bytes& out);

// The ZX81 screen as the screen window's "Save picture" writes it: the 256 x 192 pixels of codes
// drawn with map (Render_Screen), each a scale x scale block, black ink on white, as a 1-bit
// greyscale PNG. Fails as Png_Bytes does.
Status Screen_Png_Bytes(std::span<const std::uint8_t> map, const ScreenCodes& codes, int scale,
                        Bytes& out);

// Reads a picture laid out as Png_Bytes writes it, at any whole scale N up to kMaxReadScale, in
// any colour type and bit depth: each N x N block is sampled at its centre pixel (offset N / 2
// across and down), the pixel composited on white by its alpha, and it is ink when its luminance
// (Rec. 709 weights on the stored values, gamma ignored) is under half. Returns why the bytes
// are no such picture (a phrase to follow a "Cannot read ...:"), or an empty text with out filled.
std::string Decode_Png_Map(std::span<const std::uint8_t> png,
                           std::array<std::uint8_t, kMapSize>& out);

} // namespace tavrin
