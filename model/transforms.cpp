#include "model/transforms.h"

#include <algorithm>

namespace tavrin {

namespace {

std::span<std::uint8_t> Rows_Of(std::span<std::uint8_t> map, int c) {
    Check_Char_Index(map.size(), c);
    return map.subspan(static_cast<std::size_t>(8 * c), 8);
}

std::uint8_t Reverse_Bits(std::uint8_t b) {
    unsigned out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            out |= 0x80u >> i;
    return static_cast<std::uint8_t>(out);
}

} // namespace

void Paste_Char(std::span<std::uint8_t> map, int c, const CopyBuffer& copy_buf) {
    std::ranges::copy(copy_buf, Rows_Of(map, c).begin());
}

void Clear_Char(std::span<std::uint8_t> map, int c) {
    std::ranges::fill(Rows_Of(map, c), 0);
}

void Invert_Char(std::span<std::uint8_t> map, int c) {
    for (auto& row : Rows_Of(map, c))
        row = static_cast<std::uint8_t>(row ^ 0xFF);
}

void Mirror_Char(std::span<std::uint8_t> map, int c) {
    for (auto& row : Rows_Of(map, c))
        row = Reverse_Bits(row);
}

void Flip_Char(std::span<std::uint8_t> map, int c) {
    std::ranges::reverse(Rows_Of(map, c));
}

} // namespace tavrin
