#pragma once

#include "model/charmap.h"
#include "model/fileio.h"
#include "model/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace tavrin {

// File offsets of the map slot in the loader template (addresses 4582h..4781h once loaded).
inline constexpr std::size_t kSlotOffset = 1401;
inline constexpr std::size_t kSlotSize = kMapSize;
inline constexpr std::size_t kMinTemplateSize = kSlotOffset + kSlotSize; // 1913

// The template with map bytes 0..511 in its slot; fails, leaving out untouched, when the template
// is too short to hold the whole slot.
Status Loader_Bytes(std::span<const std::uint8_t> tmpl, std::span<const std::uint8_t> map,
                    Bytes& out);

// Reads a loader template (at most kReadLimit bytes) and checks that it holds the whole slot;
// failures name the template. On failure out is left as it was.
Status Read_Loader_Template(const std::filesystem::path& template_path, Bytes& out,
                            const Read_Options& options = {});

// Reads the template afresh, patches the map in and writes path (used as given) through
// Write_File.
Status Save_Loader(std::span<const std::uint8_t> map, const std::filesystem::path& path,
                   const std::filesystem::path& template_path,
                   const Read_Options& read_options = {}, const Write_Options& write_options = {});

} // namespace tavrin
