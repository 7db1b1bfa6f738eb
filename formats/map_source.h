#pragma once

#include "model/fileio.h"
#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace tavrin {

// The most a map source may hold: a PNG picture, or another file we write, larger than this is
// refused unread.
inline constexpr std::size_t kMaxMapSourceBytes = 16 * 1024 * 1024;

// Fills map from a file's bytes: a file we write that one of Map_Readers recognises (a tape
// recording, a program file, a BASIC listing, an assembler or C source) as it reads it, and a
// PNG picture (by its signature) as Decode_Png_Map reads it, into map bytes 0..511; anything
// else as raw bytes from the start of the map, at most the map's length, as Open_Map reads a
// file. The map's length never changes, and it is left as it was when the bytes are such a file
// that cannot be used.
Status Read_Map_Source(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> map);

// Reads the file at path (at most kMaxMapSourceBytes) into map as Read_Map_Source does; a
// failure names the file and leaves map as it was.
Status Open_Map_Source(const std::filesystem::path& path, std::span<std::uint8_t> map,
                       const Read_Options& options = {});

} // namespace tavrin
