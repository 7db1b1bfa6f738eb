#pragma once

#include "model/charmap.h"
#include "model/status.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrin {

// The 512 bytes of a set, as a reader gives them back.
using MapBytes = std::array<std::uint8_t, kMapSize>;

// A file we write, read back: recognised by its content alone, then read.
struct MapReader {
    std::string_view name; // what such a file is, in messages: "tape recording"
    bool (*recognises)(std::span<const std::uint8_t> bytes);
    // Fills out, or fails, leaving it as it was, with why the bytes hold no set that can be
    // read: a phrase to follow "Cannot read ...:".
    Status (*read)(std::span<const std::uint8_t> bytes, MapBytes& out);
};

// The tape recording, the program file, the BASIC listing, the assembler and C source, in the
// order they are asked: binary files by their header first, then text by its lines. PNG
// pictures and raw maps are the map source's own.
std::span<const MapReader> Map_Readers();

// The first reader that recognises bytes, or nullptr.
const MapReader* Find_Map_Reader(std::span<const std::uint8_t> bytes);

} // namespace tavrin
